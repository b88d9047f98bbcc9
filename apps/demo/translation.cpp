// Translation files: one "<slot> = <text>" line per string slot (demo.h has the
// format), read strictly: every line that is not a comment, an empty line or a
// good slot line is reported with its number and left out.
#include "demo.h"

#include <zor/regular_file.h>

#include <string>
#include <vector>

namespace demo {
namespace {

// Largest translation file read (the complete table is a few kilobytes).
constexpr uint64_t kMaxFileBytes = 1 << 20;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The result is a view into the caller's buffer, valid only as long as that buffer.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Strict UTF-8 to UTF-16 (no overlong forms, no surrogates, at most U+10FFFF).
bool decode_utf8(std::string_view in, std::u16string* out) {
  // Each round reads one whole sequence and appends one or two units. On failure out keeps what
  // was decoded before the bad byte, so callers must drop it.
  for (size_t i = 0; i < in.size();) {
    const auto b0 = static_cast<unsigned char>(in[i]);
    uint32_t cp = 0;
    size_t n = 0;
    if (b0 < 0x80) {
      cp = b0, n = 1;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1F, n = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0F, n = 3;
    } else if ((b0 & 0xF8) == 0xF0) {
      cp = b0 & 0x07, n = 4;
    } else {
      // A continuation byte in first place, or a byte from 0xF8 up.
      return false;
    }
    // Must precede the loop below, which reads n - 1 further bytes.
    if (i + n > in.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      const auto b = static_cast<unsigned char>(in[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      // Each further byte adds six bits. For E2 82 AC: 2, then 0x82, then 0x20AC.
      cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point for each length. C0 AF decodes to 0x2F, below the 0x80 that two bytes
    // start at, so it is refused as overlong.
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp >= 0x10000) {
      // Split into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give D83D and lower
      // ten bits DE00.
      cp -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(cp));
    }
    i += n;
  }
  return true;
}

// The escapes of a text: \n \t \\ \s. Answers false (with the reason) for others.
bool unescape(std::string_view in, std::string* out, std::string* why) {
  // Works on bytes before the UTF-8 is decoded; a backslash byte never occurs inside a multi-byte
  // sequence.
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out->push_back(in[i]);
      continue;
    }
    // Guards the ++i below, which steps onto the character after the backslash.
    if (i + 1 == in.size()) {
      *why = "a backslash ends the text (write \\\\ for a backslash)";
      return false;
    }
    switch (in[++i]) {
      case 'n':
        out->push_back('\n');
        break;
      case 't':
        out->push_back('\t');
        break;
      case 's':
        // The only way to begin or end a text with a space, since plain ones are trimmed off
        // first.
        out->push_back(' ');
        break;
      case '\\':
        out->push_back('\\');
        break;
      default:
        *why = std::string("unknown escape \\") + in[i] + " (known: \\n \\t \\s \\\\)";
        return false;
    }
  }
  return true;
}

}  // namespace

Translation parse_translation(std::string_view content) {
  Translation t;
  // Line that filled each slot; 0 means none yet, as lines count from 1.
  std::vector<int> first_line(DLG_STRING_COUNT, 0);
  // A byte-order mark at the start is allowed and dropped.
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  int number = 0;
  size_t pos = 0;
  while (pos < content.size()) {
    ++number;
    size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(pos, end - pos);
    // After a last line without a newline this is one past the end, which ends the loop.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto report = [&](std::string message) { t.issues.push_back({number, std::move(message)}); };

    std::string_view s = trim(line);
    // '#' starts a comment only as the first character; later in a line it belongs to the text.
    if (s.empty() || s.front() == '#') continue;
    // The text is later handed on by c_str(), where a zero would cut it short.
    if (line.find('\0') != std::string_view::npos) {
      report("the line holds a zero byte");
    } else if (s.front() < '0' || s.front() > '9') {
      report("expected \"<slot> = <text>\" with a slot number from 0 to 288");
    } else {
      size_t digits = 0;
      uint64_t slot = 0;
      while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') {
        // Stops growing once it reaches 1000000, so a long run of digits cannot overflow and still
        // ends up out of range.
        if (slot < 1000000) slot = slot * 10 + static_cast<uint64_t>(s[digits] - '0');
        ++digits;
      }
      std::string_view rest = trim(s.substr(digits));
      std::string raw, why;
      std::u16string text;
      if (rest.empty() || rest.front() != '=') {
        // "12 OK" ends here, while "12=OK" and "12 = OK" both pass.
        report("expected '=' after the slot number");
      } else if (slot >= DLG_STRING_COUNT) {
        // Quotes the digits as written, since slot may have stopped short of them. This range test
        // also protects the first_line lookup that follows.
        report("slot " + std::string(s.substr(0, digits)) +
               " does not exist (the slots are 0 to 288)");
      } else if (first_line[slot] != 0) {
        report("slot " + std::to_string(slot) + " was given already on line " +
               std::to_string(first_line[slot]) + "; this line is left out");
      } else if (!unescape(trim(rest.substr(1)), &raw, &why)) {
        report(why);
      } else if (!decode_utf8(raw, &text)) {
        report("the text is not valid UTF-8");
      } else {
        // Only a good line claims its slot, so a faulty one can be followed by a correct one for
        // the same slot.
        first_line[slot] = number;
        t.texts.emplace_back(static_cast<uint32_t>(slot), std::move(text));
      }
    }
  }
  return t;
}

Translation read_translation(const std::string& path) {
  std::vector<uint8_t> bytes;
  const int error = zor::read_regular_file(path.c_str(), kMaxFileBytes, &bytes);
  if (error) {
    Translation t;
    t.readable = false;
    t.issues.push_back({0, "cannot be read: " + (error == zor::kFileTooLarge
                                                     ? "larger than 1 MiB, not a translation file"
                                                     : zor::file_error_text(error))});
    return t;
  }
  return parse_translation(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Answers how many texts were set. A refused slot is added to t.issues and the rest are still
// tried.
int apply_translation(Translation& t) {
  if (!t.readable) return 0;
  int set = 0;
  for (const auto& [slot, text] : t.texts) {
    const int32_t rc = Zor_VecDlgSetString(slot, text.c_str());
    if (rc == RC_SUCCESS)
      ++set;
    else
      t.issues.push_back(
          {0, "slot " + std::to_string(slot) + " could not be set: " + result_name(rc)});
  }
  return set;
}

std::string describe_issue(const std::string& path, const TranslationIssue& issue) {
  if (issue.line == 0) return path + ": " + issue.message;
  return path + ":" + std::to_string(issue.line) + ": " + issue.message;
}

}  // namespace demo
