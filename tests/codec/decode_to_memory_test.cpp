// Decoding into memory gives DecodeFile's bytes and messages, writes nothing,
// and names the encoded line where a fault stopped it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "codec/EncodedFile.h"
#include "tests/codec/CodecTestSupport.h"

namespace {

// Opens and closes the descriptor itself, so callers deal in names only.
DecodedBytes DecodeInMemory(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0) << name;
  DecodedBytes decoded = DecodeToMemory(fd);
  close(fd);
  return decoded;
}

TEST(DecodeToMemory, GivesTheBytesDecodeFileWritesAndWritesNothing) {
  TempDir dir;
  ScriptedDialogs dialogs;
  // 45 bytes fill one encoded line exactly and 46 need a second line for the last byte; 0 gives a
  // file without data lines.
  for (const std::size_t size : {0u, 1u, 45u, 46u, 1000u, 200000u}) {
    SCOPED_TRACE(size);
    const std::string bytes = AwkwardBytes(size, static_cast<unsigned>(size));
    dir.Write("P.GD$", bytes);
    ASSERT_TRUE(EncodeFile("P.GD$", ".GDX", dialogs));
    // With the plain file gone, the directory check below would notice if decoding to memory wrote
    // it again.
    std::filesystem::remove(dir.Path() / "P.GD$");
    const DecodedBytes decoded = DecodeInMemory("P.GDX");
    EXPECT_EQ(decoded.status, DecodedBytes::Status::Complete);
    EXPECT_EQ(decoded.bytes, bytes);
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"P.GDX"});
  }
  EXPECT_TRUE(dialogs.Calls().empty());
}

TEST(DecodeToMemory, DamageKeepsWhatCameBeforeWithDecodeFilesMessageAndTheLine) {
  TempDir dir;
  // M is character 77, and 77 - 32 gives the count 45. The 60 characters after it are 15 groups of
  // four, each giving three bytes.
  const std::string full = "M" + std::string(60, '!') + "\r\n";  // 45 bytes
  struct Case {
    std::string encoded;
    std::string fault;
    std::size_t line;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"junk\r\nbegin 644 P.GD$\r\n" + full + "M!!~!\r\n`\r\nend\r\n", "Illegal character in line.", 4, 45},
      {"begin 644 P.GD$\r\n" + full + "\r\n", "Blank line in file", 3, 45},
      {"begin 644 P.GD$\r\n" + full + full + "`\r\n", "Abnormal end.", 5, 90},
      {"nothing here\r\n", "No header in file", 1, 0},
      {"begin 644\r\n", "Incomplete header", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    dir.Write("P.GDX", c.encoded);
    const DecodedBytes decoded = DecodeInMemory("P.GDX");
    EXPECT_EQ(decoded.status, DecodedBytes::Status::Damaged);
    EXPECT_EQ(decoded.fault, c.fault);
    EXPECT_EQ(decoded.line, c.line);
    EXPECT_EQ(decoded.bytes.size(), c.bytes);
    ScriptedDialogs dialogs;
    DecodeFile("P.GDX", dialogs);
    EXPECT_EQ(dialogs.Messages(MessageKind::Error), std::vector<std::string>{c.fault});
    // What DecodeFile leaves of a damaged file is what memory got.
    EXPECT_EQ(dir.Exists("P.GD$") ? dir.Read("P.GD$") : std::string(), decoded.bytes);
    // DecodeFile refuses a plain name that is already taken, so a leftover would change the next
    // case's message.
    std::filesystem::remove(dir.Path() / "P.GD$");
  }
}

}  // namespace
