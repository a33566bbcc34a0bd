#!/usr/bin/env python3
"""A seat that has served a room: directories of N encoded grade logs of a
few KB (and two question files), and the exam's start-up and exit in each,
on a fresh 80x25 pseudo-terminal with a warm cache.

    bench/room_bench.py [PROGRAM] [RUNS] [N...]

start: from starting the program to the sign-in box on the screen;
exit:  from the `y` that confirms Alt-X to the end of the process.
Each figure is the median (and the fastest) of RUNS runs after one warm-up run.
"""
import binascii, fcntl, os, pty, random, select, shutil, struct, sys, tempfile, termios, time

program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/KOR0301.EXE")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
sizes = [int(n) for n in sys.argv[3:]] or [10, 100, 1000, 5000]


def encoded(plain_name, data):
    lines = ["begin 644 " + plain_name]
    for at in range(0, len(data), 45):
        lines.append(binascii.b2a_uu(data[at:at + 45], backtick=True).decode().rstrip("\n"))
    lines += ["`", "end", ""]
    return "\r\n".join(lines).encode()


def student(n):
    name = ""
    n += 26 ** 3
    while n:
        name = chr(ord("A") + n % 26) + name
        n //= 26
    return name


def make_room(directory, count):
    rng = random.Random(count)
    for i in range(count):
        name = student(i)
        lines = [" 9AM,  5 minutes:Monday March  4, 1991!!!!!!OPENING GRADE FILE!!!!!!!"]
        while sum(len(line) + 2 for line in lines) < 4000:
            lines.append(" 9AM, %2d minutes:Student answered question... %d" % (rng.randrange(60), rng.randrange(10**6)))
        log = ("\r\n".join(lines) + "\r\n").encode()
        with open(os.path.join(directory, name + ".GDX"), "wb") as out:
            out.write(encoded(name + ".GD$", log))
    for question in ("PROB1", "PROB2"):
        with open(os.path.join(directory, question + ".QSX"), "wb") as out:
            out.write(encoded(question + ".QSN", b"Q: What is 6 times 7?\r\nA:6*7\r\nEND OF QUESTION\r\n"))


class Screen:
    def __init__(self, directory):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(directory)
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.environ["TERM"] = "xterm-256color"
            os.execv(program, [program])
        self.seen = b""

    def wait_for(self, text, timeout=60):
        deadline = time.perf_counter() + timeout
        while text not in self.seen:
            ready, _, _ = select.select([self.fd], [], [], max(0, deadline - time.perf_counter()))
            if not ready:
                raise RuntimeError("no %r on the screen" % text)
            self.seen += os.read(self.fd, 65536)
        self.seen = b""

    def send(self, keys):
        os.write(self.fd, keys)

    def wait_for_end(self):
        # Keep reading, so that the program never blocks on a full terminal.
        while True:
            try:
                ready, _, _ = select.select([self.fd], [], [], 60)
                if ready and not os.read(self.fd, 65536):
                    break
            except OSError:
                break
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def one_run(directory):
    start = time.perf_counter()
    screen = Screen(directory)
    screen.wait_for(b"Last Name")
    started = time.perf_counter() - start
    screen.send(b"BENCH\r")
    screen.wait_for(b"Choose a Question")
    screen.send(b"\x1b")
    time.sleep(0.3)
    screen.send(b"\x1bx")
    screen.wait_for(b"Are you sure")
    quit_at = time.perf_counter()
    screen.send(b"y")
    screen.wait_for_end()
    return started * 1000, (time.perf_counter() - quit_at) * 1000


for count in sizes:
    directory = tempfile.mkdtemp(prefix="room-%d-" % count)
    try:
        make_room(directory, count)
        one_run(directory)
        results = [one_run(directory) for _ in range(runs)]
        starts = sorted(r[0] for r in results)
        exits = sorted(r[1] for r in results)
        print("N = %5d: start %7.1f ms (fastest %7.1f), exit %7.1f ms (fastest %7.1f), medians of %d runs"
              % (count, starts[len(starts) // 2], starts[0], exits[len(exits) // 2], exits[0], runs), flush=True)
    finally:
        shutil.rmtree(directory)
