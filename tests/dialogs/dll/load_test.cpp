// zorvecdlg.dll as a Windows program uses it: loaded by its name, every export
// vecdlg.h declares found by its plain name, and called through the documented
// convention (stdcall on 32-bit Windows) with the DLL's own start-up behind it.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "declared_exports.h"

namespace {

// The functions vecdlg.h declares with ZOR_EXPORT.
std::set<std::string> declared_exports() {
  return zortest::declared_exports(std::string(ZOR_SOURCE_DIR) + "/include/zor/vecdlg.h");
}

using GetStringLen = int32_t(WINAPI*)(uint32_t, int32_t*);
using GetString = int32_t(WINAPI*)(uint32_t, char16_t*);
using SetString = int32_t(WINAPI*)(uint32_t, const char16_t*);
using ObjectAttributes = int32_t(WINAPI*)(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                                          uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                                          uintptr_t);

class Dll : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryW(L"zorvecdlg.dll");
    ASSERT_NE(module_, nullptr) << "LoadLibrary failed: " << GetLastError();
  }
  void TearDown() override {
    if (module_) {
      EXPECT_TRUE(FreeLibrary(module_));
    }
  }
  template <typename F>
  F find(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }
  HMODULE module_ = nullptr;
};

TEST_F(Dll, EveryExportIsFoundByItsPlainNameAndNoDecoratedOne) {
  const std::set<std::string> names = declared_exports();
  ASSERT_EQ(names.size(), 21u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_NE(find<void*>(name.c_str()), nullptr);
    EXPECT_EQ(find<void*>(("_" + name).c_str()), nullptr);
  }
  EXPECT_EQ(find<void*>("_Zor_VecDlgGetStringLen@8"), nullptr);
  EXPECT_EQ(find<void*>("Zor_VecDlgGetStringLen@8"), nullptr);
}

// The calls go through with the arguments in place and the stack as it was: a
// convention that did not match would read the wrong arguments (and, called
// this many times, run the stack off its end).
TEST_F(Dll, ExportsAnswerThroughTheDocumentedConvention) {
  const auto attributes = find<ObjectAttributes>("Zor_VecDlgObjectAttributes");
  const auto length = find<GetStringLen>("Zor_VecDlgGetStringLen");
  const auto get = find<GetString>("Zor_VecDlgGetString");
  const auto set = find<SetString>("Zor_VecDlgSetString");
  ASSERT_TRUE(attributes && length && get && set);
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(attributes(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11), 1);
  }
  // Slot 20 holds "All" at start-up, which the DLL made when it was loaded.
  int32_t n = -1;
  ASSERT_EQ(length(20, &n), 1);
  EXPECT_EQ(n, 3);
  char16_t text[8] = {};
  ASSERT_EQ(get(20, text), 1);
  EXPECT_EQ(std::u16string(text), u"All");
  EXPECT_EQ(length(289, &n), -13);
  ASSERT_EQ(set(20, u"Every"), 1);
  ASSERT_EQ(length(20, &n), 1);
  EXPECT_EQ(n, 5);
  ASSERT_EQ(set(20, u"All"), 1);
}

}  // namespace
