// A password typed into a masked box leaves no copy in freed memory: every
// block given back to the allocator while it runs is searched for it.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "tests/tv/CtlHarness.h"
#include "tv/controls/MsgBox.h"

namespace {

constexpr char kSecret[] = "QUIXOTICZEPHYR17";  // longer than a string keeps without a block of its own
std::atomic<bool> watching{false};
std::atomic<int> freedHoldingTheSecret{0};

void checkFreed(void* block) {
  if (!watching || block == nullptr) return;
  if (memmem(block, malloc_usable_size(block), kSecret, sizeof kSecret - 1) != nullptr) ++freedHoldingTheSecret;
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  checkFreed(block);
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  checkFreed(block);
  std::free(block);
}

namespace {

using PasswordBox = CtlTest;

TEST_F(PasswordBox, TheTypedPasswordIsWipedFromTheLineAndLandsInTheCallersBufferOnly) {
  std::string text;
  text.reserve(64);  // as the password helper does: room from the start
  const char* buffer = text.data();
  screen->text(kSecret).key(kbBack).text("7").key(kbEnter);
  watching = true;
  const Command ended = inputBoxRect(TRect(10, 10, 70, 18), "Password.", "?", text, 17, true);
  EXPECT_EQ(ended, cmOK);
  EXPECT_EQ(text, kSecret);
  EXPECT_EQ(text.data(), buffer);
  explicit_bzero(text.data(), text.size());
  app.reset();  // views retired by the box go at the latest with the program
  watching = false;
  EXPECT_EQ(freedHoldingTheSecret, 0);
}

}  // namespace
