#!/usr/bin/env python3
"""Time from starting a full-screen program on a fresh 80x25 pseudo-terminal
to its first complete screen (the first 4000 bytes of output: the exam's
first frame is one write of about 6 KB), without a tracer in between.

    bench/first_frame.py [PROGRAM] [RUNS]    (run it in an exam directory)
"""
import fcntl, os, pty, select, struct, sys, termios, time

program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/KOR0301.EXE")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 21
times = []
for _ in range(runs):
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.environ["TERM"] = "xterm-256color"
        os.execv(program, [program])
    received = 0
    while received < 4000:
        ready, _, _ = select.select([fd], [], [], 5)
        if not ready:
            break
        received += len(os.read(fd, 65536))
    times.append((time.perf_counter() - start) * 1000)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    os.close(fd)
times.sort()
print("first complete screen: min %.1f ms, median %.1f ms, max %.1f ms (%d runs)"
      % (times[0], times[len(times) // 2], times[-1], runs))
