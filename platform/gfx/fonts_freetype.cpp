// Faces found through FreeType alone, for Windows, where there is no fontconfig:
// the layer's own configuration is read for its font folders, its aliases and its
// last-resort family, and every face in those folders is scanned once for its
// family, weight and slant. Matching follows fontconfig's order for the faces the
// configuration names: the family (an alias replaced by what it prefers, an
// unknown family by the last resort), then the slant, then the nearest weight.
#include <windows.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "fonts.h"

namespace gfx::detail {
namespace {

namespace fs = std::filesystem;

fs::path from_utf8(const std::string& s) {
  return fs::path(std::u8string(s.begin(), s.end()));
}

// Family names compare as fontconfig compares them: case and blanks ignored.
std::string family_key(const std::string& family) {
  std::string k;
  for (char c : family) {
    if (c == ' ') continue;
    k += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return k;
}

// The text of every element `name` in `xml`, in order (no nesting of the same
// element, which the configuration has not).
std::vector<std::string> elements(const std::string& xml, const std::string& name) {
  std::vector<std::string> out;
  const std::string open = "<" + name, close = "</" + name + ">";
  size_t at = 0;
  while ((at = xml.find(open, at)) != std::string::npos) {
    const size_t tag_end = xml.find('>', at);
    if (tag_end == std::string::npos) break;
    const char after = xml[at + open.size()];
    if (after != '>' && after != ' ') {
      at = tag_end;
      continue;
    }
    const size_t end = xml.find(close, tag_end);
    if (end == std::string::npos) break;
    out.push_back(xml.substr(tag_end + 1, end - tag_end - 1));
    at = end + close.size();
  }
  return out;
}

std::string trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

struct Face {
  std::string path;
  int index = 0;
  std::string family;
  int weight = 400;
  bool italic = false;
};

class FreetypeCatalogue : public FontCatalogue {
 public:
  explicit FreetypeCatalogue(const std::string& config_path) : config_path_(config_path) {}

  // The configuration is read when a face is first asked for (load()).
  void open(FT_Library ft) override { ft_ = ft; }

  bool match(const std::string& family, int weight, bool italic, std::string* path,
             int* index) override {
    load();
    if (faces_.empty()) return false;
    std::string key = family_key(family);
    if (auto a = aliases_.find(key); a != aliases_.end()) key = family_key(a->second);
    if (!by_family_.count(key)) key = family_key(last_resort_);
    if (!by_family_.count(key)) key = by_family_.begin()->first;
    const Face* best = nullptr;
    for (size_t i : by_family_[key]) {
      const Face& f = faces_[i];
      if (!best || (f.italic == italic && best->italic != italic) ||
          (f.italic == best->italic &&
           std::abs(f.weight - weight) < std::abs(best->weight - weight))) {
        best = &f;
      }
    }
    *path = best->path;
    *index = best->index;
    return true;
  }

  std::vector<std::string> families() override {
    load();
    std::vector<std::string> out;
    for (const Face& f : faces_) out.push_back(f.family);
    return out;
  }

 private:
  // Reads the configuration and scans its folders, until a scan finds a face: a
  // read or a scan that failed (out of memory, say, which the file system calls
  // report as an error) is made again by the next call.
  void load() {
    if (!faces_.empty() || !ft_) return;
    std::vector<fs::path> dirs;
    std::map<std::string, std::string> aliases;
    std::string last_resort = "Liberation Sans";
    std::ifstream in(from_utf8(config_path_), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    const fs::path base = from_utf8(config_path_).parent_path();
    for (const std::string& d : elements(xml, "dir")) {
      fs::path p = from_utf8(trimmed(d));
      dirs.push_back(p.is_relative() ? base / p : p);
    }
    for (const std::string& alias : elements(xml, "alias")) {
      const std::vector<std::string> fam = elements(alias, "family");
      if (fam.size() >= 2) aliases[family_key(trimmed(fam[0]))] = trimmed(fam[1]);
    }
    for (const std::string& m : elements(xml, "match")) {
      for (const std::string& s : elements(m, "string")) last_resort = trimmed(s);
    }
    if (!in || dirs.empty()) {
      if (!warned_) {
        std::fprintf(stderr, "gfx: cannot load the font configuration '%s'; using the system's\n",
                     config_path_.c_str());
        warned_ = true;
      }
      dirs = {system_font_folder()};
    }
    std::vector<Face> faces;
    for (const fs::path& dir : dirs) scan(dir, &faces);
    std::map<std::string, std::vector<size_t>> by_family;
    for (size_t i = 0; i < faces.size(); ++i) by_family[family_key(faces[i].family)].push_back(i);
    faces_.swap(faces);
    by_family_.swap(by_family);
    aliases_.swap(aliases);
    last_resort_.swap(last_resort);
  }

  static fs::path system_font_folder() {
    wchar_t windir[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(windir, MAX_PATH);
    return (n > 0 && n < MAX_PATH ? fs::path(windir) : fs::path(L"C:\\Windows")) / L"Fonts";
  }

  // Every face of every font file in `dir`, in file name order so the catalogue is
  // the same on every machine. The folder is read with the system's own calls:
  // the standard directory iterator ends the program when it runs out of memory.
  void scan(const fs::path& dir, std::vector<Face>* faces) {
    std::vector<fs::path> files;
    WIN32_FIND_DATAW found;
    const HANDLE h = FindFirstFileExW((dir / L"*").c_str(), FindExInfoBasic, &found,
                                      FindExSearchNameMatch, nullptr, 0);
    if (h != INVALID_HANDLE_VALUE) {
      struct Closer {
        HANDLE h;
        ~Closer() { FindClose(h); }
      } closer{h};
      do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
          files.push_back(dir / found.cFileName);
      } while (FindNextFileW(h, &found));
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const std::string name = file.string();
      FT_Long count = 1;
      for (FT_Long i = 0; i < count; ++i) {
        FT_Face face = nullptr;
        if (FT_New_Face(ft_, name.c_str(), i, &face) != 0) break;
        count = face->num_faces;
        if (face->family_name && FT_IS_SCALABLE(face)) {
          Face f;
          f.path = name;
          f.index = static_cast<int>(i);
          f.family = face->family_name;
          f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
          const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
          if (os2 && os2->version != 0xFFFF && os2->usWeightClass > 0) {
            f.weight = os2->usWeightClass;
          } else {
            f.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
          }
          try {
            faces->push_back(std::move(f));
          } catch (...) {
            FT_Done_Face(face);
            throw;
          }
        }
        FT_Done_Face(face);
      }
    }
  }

  FT_Library ft_ = nullptr;
  std::string config_path_;
  bool warned_ = false;
  std::vector<Face> faces_;
  std::map<std::string, std::vector<size_t>> by_family_;
  std::map<std::string, std::string> aliases_;
  std::string last_resort_ = "Liberation Sans";
};

}  // namespace

std::unique_ptr<FontCatalogue> make_font_catalogue(const std::string& path) {
  return std::make_unique<FreetypeCatalogue>(path);
}

std::string font_configuration_beside_module(const char* beside) {
  if (!beside[0]) return "";
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&font_configuration_beside_module), &module))
    return "";
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return "";
    if (n < name.size()) {
      name.resize(n);
      break;
    }
    name.resize(name.size() * 2);
  }
  const fs::path path = fs::path(name).parent_path() / from_utf8(beside);
  const DWORD attrs = GetFileAttributesW(path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return "";
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

}  // namespace gfx::detail
