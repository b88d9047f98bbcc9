// The demo's translation files: any file through read_translation (from an
// in-memory file, as the demo reads one from disk), then applied to the dialog
// library's texts, which are put back afterwards.
//
// What is checked besides the sanitizers: the file read gives what the same bytes
// parsed in memory give; every line that is neither empty nor a comment ends as
// exactly one text or one issue; a text names an existing slot once, holds no zero
// unit and no lone surrogate; applying sets every text, and the library then
// answers each slot with that text.
#include <zor/vecdlg.h>

#include <string>
#include <string_view>
#include <vector>

#include "demo.h"
#include "fuzz_common.h"

namespace {

std::u16string library_text(uint32_t slot) {
  int32_t length = 0;
  if (Zor_VecDlgGetStringLen(slot, &length) != RC_SUCCESS || length < 0)
    zorfuzz::fail("a text's length could not be had");
  std::u16string text(size_t(length) + 1, u'\0');
  if (Zor_VecDlgGetString(slot, text.data()) != RC_SUCCESS)
    zorfuzz::fail("a text could not be had");
  text.resize(size_t(length));
  return text;
}

// The library's own texts, as they were before any input.
const std::vector<std::u16string>& original_texts() {
  static const std::vector<std::u16string> texts = [] {
    std::vector<std::u16string> t;
    for (uint32_t slot = 0; slot < DLG_STRING_COUNT; ++slot) t.push_back(library_text(slot));
    return t;
  }();
  return texts;
}

// Lines that are neither empty (blanks aside) nor comments: each must give a text
// or an issue.
size_t meaningful_lines(std::string_view content) {
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  size_t count = 0;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] != '#') ++count;
  }
  return count;
}

bool sound_utf16(const std::u16string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c == 0) return false;
    if (c >= 0xDC00 && c < 0xE000) return false;
    if (c >= 0xD800 && c < 0xDC00) {
      if (i + 1 == s.size() || s[i + 1] < 0xDC00 || s[i + 1] >= 0xE000) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Larger files are refused unread (tested with the demo).
  if (size > (1u << 20)) return 0;
  const std::vector<std::u16string>& originals = original_texts();
  const std::string_view content(reinterpret_cast<const char*>(data), size);

  zorfuzz::MemFile file(data, size);
  demo::Translation t = demo::read_translation(file.path());
  ZORFUZZ_CHECK(t.readable);
  const demo::Translation parsed = demo::parse_translation(content);
  ZORFUZZ_CHECK(parsed.texts == t.texts);
  ZORFUZZ_CHECK(parsed.issues.size() == t.issues.size());

  ZORFUZZ_CHECK(t.texts.size() + t.issues.size() == meaningful_lines(content));
  std::vector<bool> seen(DLG_STRING_COUNT, false);
  for (const auto& [slot, text] : t.texts) {
    ZORFUZZ_CHECK(slot < DLG_STRING_COUNT);
    ZORFUZZ_CHECK(!seen[slot]);
    seen[slot] = true;
    ZORFUZZ_CHECK(sound_utf16(text));
  }
  for (const demo::TranslationIssue& issue : t.issues) {
    ZORFUZZ_CHECK(issue.line >= 1);
    ZORFUZZ_CHECK(!issue.message.empty());
    ZORFUZZ_CHECK(!demo::describe_issue("f.txt", issue).empty());
  }

  const size_t issues_before = t.issues.size();
  ZORFUZZ_CHECK(demo::apply_translation(t) == int(t.texts.size()));
  ZORFUZZ_CHECK(t.issues.size() == issues_before);
  for (const auto& [slot, text] : t.texts) ZORFUZZ_CHECK(library_text(slot) == text);

  for (const auto& [slot, text] : t.texts) {
    if (Zor_VecDlgSetString(slot, originals[slot].c_str()) != RC_SUCCESS)
      zorfuzz::fail("a text could not be put back");
  }
  return 0;
}
