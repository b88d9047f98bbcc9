// The file dialog: a folder's subfolders and files, a name field, a type filter,
// Open (or Save) and Cancel. As "Open a File" it lists image files, previews the
// selected one and loads the file on Open. As the drawing dialog it lists the
// vector kernel's drawing files, shows the selected one as the kernel paints it,
// tells what the file is, and hands the chosen path back: to open, an existing
// file; to save, a name in an existing folder (the drawing extension added to a
// name without one), a file that exists replaced only once the person said Yes.
// The records carry the chosen path and type back, so the next call opens where
// the user left.
#include <zor/edge.h>
#include <zor/dl.h>
#include <zor/fd.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vk.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <type_traits>
#include <string>
#include <system_error>
#include <vector>

#include "decode.h"
#include "drawing.h"
#include "folder.h"

namespace fs = std::filesystem;

namespace fd {

inline constexpr uint32_t kOpenTemplateId = FD_OPEN_TEMPLATE_ID;
inline constexpr uint32_t kDrawingTemplateId = FD_DRAWING_TEMPLATE_ID;
enum : uint32_t {
  kIdTypeLabel = 1089,
  kIdNameLabel = 1090,
  kIdLookIn = 1091,
  kIdFolder = FD_ID_FOLDER,
  kIdUp = FD_ID_UP,
  kIdList = FD_ID_LIST,
  kIdType = FD_ID_TYPE,
  kIdName = FD_ID_NAME,
  kIdPreview = FD_ID_PREVIEW,
  kIdPicture = FD_ID_PICTURE,
  kIdInfo = FD_ID_INFO,
};

namespace {

// Files above this size are not previewed (they still open).
constexpr uint64_t kMaxPreviewBytes = 64ull << 20;
// Drawings above this size are not previewed (they still open).
constexpr uint64_t kMaxDrawingPreviewBytes = 16ull << 20;
// Previews need no more than this many pixels a side (large photos decode faster).
constexpr int kPreviewSide = 256;
// How far a caller's filter list is read at most, in UTF-16 units.
constexpr size_t kMaxFilterUnits = 8192;

struct Filter {
  std::u16string name;
  std::vector<std::u16string> patterns;  // lower case, "*.png"
};

struct Entry {
  bool folder = false;
  fs::path name;
};

// What the dialog is for.
enum class Mode {
  OpenImage,    // fd_open_image: list images, preview and load the chosen one
  OpenDrawing,  // fd_choose_drawing: an existing drawing file
  SaveDrawing,  // fd_choose_drawing: a name to save a drawing as
};

struct State {
  Mode mode = Mode::OpenImage;
  OpenImageRecord* open = nullptr;
  LoadedImagesRecord* loaded = nullptr;  // OpenImage only
  std::u16string extension;              // added to a typed name without one ("" none)
  std::u16string title;
  std::vector<Filter> filters;
  int filter = 0;
  std::u16string typed_pattern;  // a wildcard typed into the name field
  fs::path folder;
  std::vector<Entry> entries;
  bool preview_on = false;
  BitmapHandle preview{};
  std::u16string preview_info;
  // The drawing dialog's preview: the selected drawing as the kernel painted it,
  // reduced to the frame (empty: none).
  gfx::Surface thumbnail;
  // The outcome.
  int32_t code = FD_CANCELLED;
  Decoded result;
  fs::path chosen;
  uint32_t file_bytes = 0;
  // The preview's image is released on every path out of the dialog.
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() { ik_free_bitmap(&preview); }
};

fs::path g_last_folder;          // the folder of the last image opened
fs::path g_last_drawing_folder;  // the folder of the last drawing chosen

bool for_drawings(const State& s) {
  return s.mode != Mode::OpenImage;
}

char16_t lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

std::u16string lower(std::u16string s) {
  for (auto& c : s) c = lower(c);
  return s;
}

// Wildcard match ('*' any run, '?' one unit), case-insensitive.
bool matches(std::u16string_view pat, std::u16string_view name) {
  size_t p = 0, n = 0, star = std::u16string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == u'?' || lower(pat[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == u'*') {
      star = p++;
      mark = n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == u'*') ++p;
  return p == pat.size();
}

std::vector<std::u16string> split_patterns(std::u16string_view s) {
  std::vector<std::u16string> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == u';') {
      std::u16string_view part = s.substr(start, i - start);
      while (!part.empty() && part.front() == u' ') part.remove_prefix(1);
      while (!part.empty() && part.back() == u' ') part.remove_suffix(1);
      if (!part.empty()) out.push_back(lower(std::u16string(part)));
      start = i + 1;
    }
  return out;
}

std::vector<Filter> default_filters(Mode mode) {
  if (mode != Mode::OpenImage)
    return {
        {u"Drawings (*.zvk)", {u"*.zvk"}},
        {u"All files (*.*)", {u"*"}},
    };
  return {
      {u"Image files (*.png;*.jpg;*.jpeg;*.bmp)", {u"*.png", u"*.jpg", u"*.jpeg", u"*.bmp"}},
      {u"PNG images (*.png)", {u"*.png"}},
      {u"JPEG images (*.jpg;*.jpeg)", {u"*.jpg", u"*.jpeg"}},
      {u"Bitmaps (*.bmp)", {u"*.bmp"}},
      {u"All files (*.*)", {u"*"}},
  };
}

// "Name\0pattern\0Name\0pattern\0\0"; an empty or missing list gives the mode's own
// types (images, or drawings).
std::vector<Filter> parse_filters(const char16_t* list, Mode mode) {
  std::vector<Filter> out;
  if (list) {
    size_t i = 0;
    auto next = [&]() -> std::u16string {
      std::u16string s;
      while (i < kMaxFilterUnits && list[i]) s.push_back(list[i++]);
      if (i < kMaxFilterUnits) ++i;
      return s;
    };
    while (i < kMaxFilterUnits && list[i]) {
      std::u16string name = next();
      if (i >= kMaxFilterUnits || !list[i]) break;  // a name without patterns ends it
      std::u16string pats = next();
      auto p = split_patterns(pats);
      if (!p.empty()) out.push_back({name, p});
    }
  }
  return out.empty() ? default_filters(mode) : out;
}

// Names as the person sees them. Where the system's names are UTF-16 already
// (Windows) they are taken as they stand, not through the narrow code page.
std::u16string u16(const fs::path& p) {
  if constexpr (std::is_same_v<fs::path::value_type, wchar_t>) {
    return p.u16string();
  } else {
    return ui::to_u16(p.string());
  }
}
// A name as the libraries take it: UTF-8.
std::string utf8_of(const fs::path& p) {
  if constexpr (std::is_same_v<fs::path::value_type, wchar_t>) {
    const std::u8string u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
  } else {
    return p.string();
  }
}
fs::path path_of(std::u16string_view s) {
  if constexpr (std::is_same_v<fs::path::value_type, wchar_t>) {
    return fs::path(std::u16string(s));
  } else {
    return fs::path(ui::to_utf8(s));
  }
}

// fs::weakly_canonical, except that running out of memory is thrown as it is
// everywhere else (some systems' libraries answer it with an error code).
fs::path canonical_of(const fs::path& p, std::error_code& ec) {
  fs::path c = fs::weakly_canonical(p, ec);
  if (ec == std::errc::not_enough_memory) throw std::bad_alloc();
  return c;
}

bool is_dir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

State* state_of(ZorWnd dlg) {
  return reinterpret_cast<State*>(ui::get_user_data(dlg));
}

// ---- The list ---------------------------------------------------------------

// Orders names as people count: runs of digits compare by their value, so
// "photo_9" comes before "photo_10".
int natural_compare(std::u16string_view a, std::u16string_view b) {
  auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      size_t i0 = i, j0 = j;
      while (i0 < a.size() && a[i0] == u'0') ++i0;  // leading zeros do not count
      while (j0 < b.size() && b[j0] == u'0') ++j0;
      size_t i1 = i0, j1 = j0;
      while (i1 < a.size() && digit(a[i1])) ++i1;
      while (j1 < b.size() && digit(b[j1])) ++j1;
      if (i1 - i0 != j1 - j0) return i1 - i0 < j1 - j0 ? -1 : 1;
      for (size_t k = 0; k < i1 - i0; ++k)
        if (a[i0 + k] != b[j0 + k]) return a[i0 + k] < b[j0 + k] ? -1 : 1;
      i = i1;
      j = j1;
    } else {
      if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
      ++i;
      ++j;
    }
  }
  return i < a.size() ? 1 : j < b.size() ? -1 : 0;
}

bool shown(const State& s, const fs::path& name) {
  std::u16string n = u16(name);
  if (!s.typed_pattern.empty()) return matches(s.typed_pattern, n);
  for (const auto& pat : s.filters[s.filter].patterns)
    if (matches(pat, n)) return true;
  return false;
}

void fill_list(ZorWnd dlg, State& s) {
  s.entries.clear();
  std::vector<Entry> folders, files;
  // A folder that cannot be read lists nothing.
  for_each_folder_entry(s.folder, [&](const fs::path& name) {
    if (name.empty() || name.native()[0] == '.') return;  // hidden
    std::error_code e2;
    const fs::path full = s.folder / name;
    if (fs::is_directory(full, e2))
      folders.push_back({true, name});
    else if (fs::is_regular_file(full, e2) && shown(s, name))
      files.push_back({false, name});
  });
  auto by_name = [](const Entry& a, const Entry& b) {
    int c = natural_compare(lower(u16(a.name)), lower(u16(b.name)));
    return c != 0 ? c < 0 : a.name < b.name;
  };
  std::sort(folders.begin(), folders.end(), by_name);
  std::sort(files.begin(), files.end(), by_name);
  if (s.folder.has_relative_path()) s.entries.push_back({true, ".."});
  s.entries.insert(s.entries.end(), folders.begin(), folders.end());
  s.entries.insert(s.entries.end(), files.begin(), files.end());

  ZorWnd list = ui::get_dlg_item(dlg, kIdList);
  ui::send(list, ui::kMsgSetRedraw, 0);
  ui::listbox_reset(list);
  for (size_t i = 0; i < s.entries.size(); ++i) {
    const Entry& e = s.entries[i];
    std::u16string text = e.folder ? u"[" + u16(e.name) + u"]" : u16(e.name);
    ui::listbox_add_item(list, text, i);
  }
  ui::send(list, ui::kMsgSetRedraw, 1);
  ui::invalidate(list);
  ui::enable_window(ui::get_dlg_item(dlg, kIdUp), s.folder.has_relative_path());
}

// The drawing in `file` as its own window showed it (the viewport it was saved
// with, else 400 x 300), painted by the kernel and reduced to fit `width` x
// `height` by averaging, so thin lines stay visible; empty when it cannot be
// loaded.
gfx::Surface drawing_thumbnail(const fs::path& file, int width, int height) {
  gfx::Surface out;
  // The drawing and the DC are released however this ends.
  struct Drawing {
    DrawingHandle d{};
    bool made = vk_init_drawing(&d) == RC_SUCCESS;
    ~Drawing() {
      if (made) vk_free_drawing(&d);
    }
  } drawing;
  DrawingHandle& d = drawing.d;
  if (width <= 0 || height <= 0 || !drawing.made) return out;
  if (vk_load_drawing(&d, utf8_of(file).c_str()) == RC_SUCCESS) {
    int32_t l = 0, t = 0, r = 0, b = 0;
    vk_get_viewport(&d, &l, &t, &r, &b);
    int vw = r - l, vh = b - t;
    if (vw <= 0 || vh <= 0 || vw > 4096 || vh > 4096) vw = 400, vh = 300;
    gfx::Surface full(vw, vh);
    {
      const std::unique_ptr<std::remove_pointer_t<ZorDC>, void (*)(ZorDC)> dc(gfx::create_dc(&full),
                                                                              gfx::delete_dc);
      vk_set_viewport(&d, 0, 0, vw, vh);
      vk_paint(dc.get(), &d, 1);
    }
    const double k = std::min({double(width) / vw, double(height) / vh, 1.0});
    const int tw = std::max(1, int(vw * k)), th = std::max(1, int(vh * k));
    out = gfx::Surface(tw, th);
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        const int x0 = x * vw / tw, x1 = std::max(x0 + 1, (x + 1) * vw / tw);
        const int y0 = y * vh / th, y1 = std::max(y0 + 1, (y + 1) * vh / th);
        uint64_t sum[3] = {};
        for (int yy = y0; yy < y1; ++yy)
          for (int xx = x0; xx < x1; ++xx) {
            const uint32_t p = full.row(yy)[xx];
            sum[0] += (p >> 16) & 0xFF, sum[1] += (p >> 8) & 0xFF, sum[2] += p & 0xFF;
          }
        const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
        out.row(y)[x] =
            uint32_t(sum[0] / n) << 16 | uint32_t(sum[1] / n) << 8 | uint32_t(sum[2] / n);
      }
  }
  return out;
}

void clear_preview(ZorWnd dlg, State& s) {
  ik_free_bitmap(&s.preview);
  s.preview = BitmapHandle{};
  s.thumbnail = gfx::Surface();
  s.preview_info.clear();
  ui::set_dlg_item_text(dlg, kIdInfo, u"");
  if (ZorWnd picture = ui::get_dlg_item(dlg, kIdPicture)) ui::invalidate(picture);
}

void update_preview(ZorWnd dlg, State& s, const fs::path& file) {
  clear_preview(dlg, s);
  if (for_drawings(s)) {  // the drawing as the kernel paints it, and what the file is
    if (file.empty()) return;
    ui::set_dlg_item_text(dlg, kIdInfo, describe_drawing(file));
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxDrawingPreviewBytes) return;
    ZorWnd picture = ui::get_dlg_item(dlg, kIdPicture);
    const ZorRect frame = ui::get_client_rect(picture);
    s.thumbnail = drawing_thumbnail(file, frame.right - 4, frame.bottom - 4);
    ui::invalidate(picture);
    return;
  }
  if (!s.preview_on || file.empty()) return;
  std::error_code ec;
  uintmax_t size = fs::file_size(file, ec);
  if (ec || size > kMaxPreviewBytes) return;
  std::vector<uint8_t> bytes;
  Decoded d;
  d.preview_side = kPreviewSide;
  if (read_file(utf8_of(file), &bytes) == FD_LOADED &&
      decode(bytes.data(), bytes.size(), &d) == FD_LOADED) {
    s.preview = d.image;
    d.image = BitmapHandle{};
    s.preview_info = ui::to_u16(d.description);
    d.release();
  } else {
    s.preview_info = u"Not an image that can be read";
  }
  ui::set_dlg_item_text(dlg, kIdInfo, s.preview_info);
}

void navigate(ZorWnd dlg, State& s, const fs::path& to) {
  std::error_code ec;
  fs::path p = canonical_of(to, ec);
  if (ec || !is_dir(p)) {
    ui::beep();
    return;
  }
  s.folder = p;
  ui::set_dlg_item_text(dlg, kIdFolder, u16(p));
  ui::invalidate(ui::get_dlg_item(dlg, kIdFolder));
  fill_list(dlg, s);
  clear_preview(dlg, s);
}

const Entry* selected_entry(ZorWnd dlg, State& s) {
  ZorWnd list = ui::get_dlg_item(dlg, kIdList);
  int sel = ui::listbox_get_cur_sel(list);
  if (sel < 0) return nullptr;
  size_t i = ui::listbox_get_item_data(list, sel);
  return i < s.entries.size() ? &s.entries[i] : nullptr;
}

// ---- Open -------------------------------------------------------------------

bool has_wildcard(std::u16string_view t) {
  return t.find(u'*') != std::u16string_view::npos || t.find(u'?') != std::u16string_view::npos;
}

// Whether the caller's name buffer takes the path; tells the person when not.
bool path_fits(ZorWnd dlg, const State& s, const fs::path& p) {
  const std::u16string full = u16(p);
  if (!s.open->fileName || full.size() + 1 <= s.open->fileNameCapacity) return true;
  ui::message_box(dlg, full + u"\nThe path of this file is too long.", s.title,
                  ui::kMbOk | ui::kMbIconExclamation);
  return false;
}

// The person's choice, handed back as it stands.
void choose(ZorWnd dlg, State& s, const fs::path& p) {
  s.code = FD_CHOSEN;
  s.chosen = p;
  ui::end_dialog(dlg, ui::kIdOk);
}

void focus_name(ZorWnd dlg) {
  ZorWnd edit = ui::get_dlg_item(dlg, kIdName);
  ui::set_focus(edit);
  ui::edit_set_sel(edit, 0, -1);
}

// A name to save as: the folder it names must exist; a file of that name is
// replaced only when the person says Yes to it.
void save_path(ZorWnd dlg, State& s, fs::path p, const std::u16string& text) {
  std::error_code ec;
  if (!is_dir(p.parent_path())) {
    ui::message_box(dlg, text + u"\nThe folder does not exist.\nCheck the path and try again.",
                    s.title, ui::kMbOk | ui::kMbIconExclamation);
    focus_name(dlg);
    return;
  }
  p = canonical_of(p, ec);
  if (ec || !path_fits(dlg, s, p)) return;
  if (fs::exists(fs::symlink_status(p, ec))) {
    if (!fs::is_regular_file(p, ec)) {
      ui::message_box(dlg, text + u"\nThis name is not a file that can be replaced.", s.title,
                      ui::kMbOk | ui::kMbIconExclamation);
      focus_name(dlg);
      return;
    }
    if (ui::message_box(dlg, u16(p.filename()) + u" already exists.\nDo you want to replace it?",
                        s.title,
                        ui::kMbYesNo | ui::kMbIconExclamation | ui::kMbDefButton2) != ui::kIdYes) {
      focus_name(dlg);
      return;
    }
  }
  choose(dlg, s, p);
}

// Opens a folder or a file: `p` as it stands, `text` what the user sees of it.
void open_path(ZorWnd dlg, State& s, fs::path p, const std::u16string& text) {
  if (is_dir(p)) {
    navigate(dlg, s, p);
    ui::set_dlg_item_text(dlg, kIdName, u"");
    return;
  }
  if (s.mode == Mode::SaveDrawing) {
    save_path(dlg, s, p, text);
    return;
  }
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) {
    ui::message_box(dlg, text + u"\nFile not found.\nCheck the file name and try again.", s.title,
                    ui::kMbOk | ui::kMbIconExclamation);
    ui::set_focus(ui::get_dlg_item(dlg, kIdName));
    return;
  }
  // A file whose canonical name cannot be had is opened by the name it was given.
  const fs::path canonical = canonical_of(p, ec);
  if (!ec) p = canonical;
  if (!path_fits(dlg, s, p)) return;
  if (s.mode == Mode::OpenDrawing) {
    choose(dlg, s, p);
    return;
  }
  std::vector<uint8_t> bytes;
  int rc = read_file(utf8_of(p), &bytes);
  s.result.want_alpha = true;  // handed back beside the image
  if (rc == FD_LOADED) rc = decode(bytes.data(), bytes.size(), &s.result);
  s.code = rc;
  s.chosen = p;
  s.file_bytes = uint32_t(std::min<size_t>(bytes.size(), UINT32_MAX));
  ui::end_dialog(dlg, ui::kIdOk);
}

// What the user typed: edge spaces dropped, a wildcard lists what it matches, a
// relative name is taken in the folder shown.
void open_named(ZorWnd dlg, State& s, std::u16string text) {
  while (!text.empty() && text.back() == u' ') text.pop_back();
  while (!text.empty() && text.front() == u' ') text.erase(text.begin());
  if (text.empty()) {
    ui::beep();
    ui::set_focus(ui::get_dlg_item(dlg, kIdName));
    return;
  }
  if (has_wildcard(text)) {  // a pattern: list what it matches
    s.typed_pattern = text;
    fill_list(dlg, s);
    return;
  }
  fs::path p = path_of(text);
  if (p.is_relative()) p = s.folder / p;
  // A drawing named without its extension: to save, the extension is added; to
  // open, it is tried when the name alone is no file or folder.
  if (!s.extension.empty() && !is_dir(p) && !p.has_extension() && !p.filename().empty()) {
    fs::path with = p;
    with += "." + ui::to_utf8(s.extension);
    std::error_code ec;
    if (s.mode == Mode::SaveDrawing || (!fs::exists(p, ec) && fs::is_regular_file(with, ec))) {
      p = with;
      if (s.mode == Mode::SaveDrawing) text += u"." + s.extension;
    }
  }
  open_path(dlg, s, p, text);
}

// A row of the list names its own file, whatever characters the name holds.
void open_entry(ZorWnd dlg, State& s, const Entry& e) {
  if (e.folder)
    navigate(dlg, s, s.folder / e.name);
  else
    open_path(dlg, s, s.folder / e.name, u16(e.name));
}

void on_open(ZorWnd dlg, State& s) {
  // Enter in the list acts on its selection.
  if (ui::get_focus() == ui::get_dlg_item(dlg, kIdList)) {
    if (const Entry* e = selected_entry(dlg, s)) {
      open_entry(dlg, s, *e);
      return;
    }
  }
  std::u16string text = ui::get_dlg_item_text(dlg, kIdName);
  if (text.empty()) {
    if (const Entry* e = selected_entry(dlg, s); e && e->folder) {
      navigate(dlg, s, s.folder / e->name);
      return;
    }
  }
  open_named(dlg, s, text);
}

// ---- Painting the preview ---------------------------------------------------

void draw_picture(State& s, const ui::DrawItem& di) {
  ZorRect r = di.item_rect;
  ui::fill_sys(di.dc, r, ui::kColourBtnFace);
  ui::draw_edge(di.dc, &r, ui::kEdgeSunken, ui::kBfRect | ui::kBfAdjust);
  if (s.thumbnail.width() > 0) {  // centred in the frame
    const gfx::Surface& t = s.thumbnail;
    gfx::bit_blt(di.dc, r.left + (r.right - r.left - t.width()) / 2,
                 r.top + (r.bottom - r.top - t.height()) / 2, t, {0, 0, t.width(), t.height()});
    return;
  }
  if (!(s.preview.flags & IK_BITMAP_HAS_IMAGE)) return;
  const int bw = r.right - r.left, bh = r.bottom - r.top;
  if (bw <= 0 || bh <= 0) return;
  const double k = std::min(double(bw) / s.preview.width, double(bh) / s.preview.height);
  const int w = std::max(1, int(s.preview.width * k)), h = std::max(1, int(s.preview.height * k));
  ZorRect dst{r.left + (bw - w) / 2, r.top + (bh - h) / 2, 0, 0};
  dst.right = dst.left + w;
  dst.bottom = dst.top + h;
  ZorRect src{0, 0, s.preview.width, s.preview.height};
  dl_paint_bitmap(di.dc, &s.preview, &src, nullptr, &dst, nullptr, 0xCC0020);
}

// The folder's path, its end kept in view: a path too long for the field loses
// its beginning to an ellipsis.
void draw_folder(ZorWnd dlg, const ui::DrawItem& di) {
  ZorRect r = di.item_rect;
  ui::fill_sys(di.dc, r, ui::kColourBtnFace);
  std::u16string text = ui::get_text(di.item_wnd);
  ZorFont font = ui::effective_font(dlg);
  gfx::select_font(di.dc, font);
  const int room = r.right - r.left - 4;
  if (gfx::measure_text(di.dc, text).cx > room) {
    std::u16string tail = text;
    while (!tail.empty() && gfx::measure_text(di.dc, u"..." + tail).cx > room) tail.erase(0, 1);
    text = u"..." + tail;
  }
  gfx::set_bk_mode(di.dc, gfx::BkMode::Transparent);
  gfx::set_text_colour(di.dc, ui::sys_colour(ui::kColourWindowText));
  ZorRect t{r.left + 2, r.top, r.right - 2, r.bottom};
  gfx::draw_text(di.dc, text, &t,
                 gfx::kDtLeft | gfx::kDtVCenter | gfx::kDtSingleLine | gfx::kDtNoPrefix);
}

// ---- The dialog procedure -----------------------------------------------------

fs::path initial_folder(const State& s, std::u16string* name) {
  const OpenImageRecord& o = *s.open;
  std::u16string given;
  if (o.fileName)
    for (uint32_t i = 0; i < std::min<uint32_t>(o.fileNameCapacity, 32768) && o.fileName[i]; ++i)
      given.push_back(o.fileName[i]);
  fs::path folder;
  if (o.initialFolder) {
    std::u16string f;
    for (size_t i = 0; i < 32768 && o.initialFolder[i]; ++i) f.push_back(o.initialFolder[i]);
    if (is_dir(path_of(f))) folder = path_of(f);
  }
  if (!given.empty()) {
    fs::path g = path_of(given);
    if (g.is_absolute() && is_dir(g)) {
      if (folder.empty()) folder = g;
    } else if (g.is_absolute() && is_dir(g.parent_path())) {
      if (folder.empty()) folder = g.parent_path();
      *name = u16(g.filename());
    } else {
      *name = given;
    }
  }
  const fs::path& last = for_drawings(s) ? g_last_drawing_folder : g_last_folder;
  if (folder.empty() && is_dir(last)) folder = last;
  std::error_code ec;
  if (folder.empty()) folder = fs::current_path(ec);
  return folder;
}

intptr_t open_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  State* s = state_of(dlg);
  switch (msg) {
    case ui::kMsgInitDialog: {
      s = reinterpret_cast<State*>(lp);
      ui::set_user_data(dlg, reinterpret_cast<uintptr_t>(s));
      ZorWnd type = ui::get_dlg_item(dlg, kIdType);
      for (size_t i = 0; i < s->filters.size(); ++i)
        ui::combo_add_item(type, s->filters[i].name, i);
      ui::combo_set_cur_sel(type, s->filter);
      if (!for_drawings(*s))
        ui::check_dlg_button(dlg, kIdPreview, s->preview_on ? ui::kChecked : ui::kUnchecked);
      std::u16string name;
      fs::path folder = initial_folder(*s, &name);
      std::error_code ec;
      s->folder = canonical_of(folder, ec);
      if (ec) s->folder = folder;
      ui::set_dlg_item_text(dlg, kIdFolder, u16(s->folder));
      fill_list(dlg, *s);
      ZorWnd edit = ui::get_dlg_item(dlg, kIdName);
      ui::edit_set_limit(edit, FD_PATH_CAPACITY - 1);
      ui::set_text(edit, name);
      // Show the offered file selected, with its preview.
      if (!name.empty()) {
        int at = ui::listbox_find_string_exact(ui::get_dlg_item(dlg, kIdList), name);
        if (at >= 0) {
          ui::listbox_set_cur_sel(ui::get_dlg_item(dlg, kIdList), at);
          update_preview(dlg, *s, s->folder / path_of(name));
        }
      }
      ui::set_focus(edit);
      ui::edit_set_sel(edit, 0, -1);
      return 0;  // the focus is set
    }
    case ui::kMsgCommand: {
      if (!s) return 0;
      const uint32_t id = ui::lo_word(wp), code = ui::hi_word(wp);
      switch (id) {
        case ui::kIdOk:
          if (code == ui::kBnClicked) on_open(dlg, *s);
          return 1;
        case ui::kIdCancel:
          s->code = FD_CANCELLED;
          ui::end_dialog(dlg, ui::kIdCancel);
          return 1;
        case kIdUp:
          if (code == ui::kBnClicked) navigate(dlg, *s, s->folder.parent_path());
          return 1;
        case kIdPreview:
          if (code == ui::kBnClicked) {
            s->preview_on = ui::is_dlg_button_checked(dlg, kIdPreview) == ui::kChecked;
            const Entry* e = selected_entry(dlg, *s);
            update_preview(dlg, *s, e && !e->folder ? s->folder / e->name : fs::path());
          }
          return 1;
        case kIdType:
          if (code == ui::kCbnSelChange) {
            int sel = ui::combo_get_cur_sel(ui::get_dlg_item(dlg, kIdType));
            if (sel >= 0 && size_t(sel) < s->filters.size()) {
              s->filter = sel;
              s->typed_pattern.clear();
              fill_list(dlg, *s);
              clear_preview(dlg, *s);
            }
          }
          return 1;
        case kIdList: {
          const Entry* e = selected_entry(dlg, *s);
          if (!e) return 1;
          if (code == ui::kLbnSelChange) {
            if (!e->folder) {
              ui::set_dlg_item_text(dlg, kIdName, u16(e->name));
              update_preview(dlg, *s, s->folder / e->name);
            } else {
              clear_preview(dlg, *s);
            }
          } else if (code == ui::kLbnDblClk) {
            open_entry(dlg, *s, *e);
          }
          return 1;
        }
      }
      return 0;
    }
    case ui::kMsgDrawItem: {
      auto* di = reinterpret_cast<const ui::DrawItem*>(lp);
      if (!s || !di) return 0;
      if (di->ctl_id == kIdPicture)
        draw_picture(*s, *di);
      else if (di->ctl_id == kIdFolder)
        draw_folder(dlg, *di);
      else
        return 0;
      ui::set_msg_result(dlg, 1);
      return 1;
    }
    case ui::kMsgDestroy:
      if (s) clear_preview(dlg, *s);
      return 0;
  }
  return 0;
}

ui::DialogTemplate open_template(std::u16string_view title, Mode mode) {
  using namespace ui;
  ui::DialogTemplate t;
  t.id = mode == Mode::OpenImage ? kOpenTemplateId : kDrawingTemplateId;
  t.caption = title;
  t.style = kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame | kDsCenter;
  t.cx = 286;
  t.cy = 166;
  const uint32_t label = kSsLeft;
  t.items = {
      {kIdLookIn, kClassStatic, u"Look &in:", 7, 9, 36, 8, label},
      {kIdFolder, kClassStatic, u"", 44, 7, 176, 12, kSsOwnerDraw, kExStaticEdge},
      {kIdUp, kClassButton, u"&Up", 226, 6, 54, 14, 0u | kBsPush | kWsTabStop},
      {kIdList, kClassListBox, u"", 7, 24, 213, 98,
       kLbsNotify | kLbsHasStrings | kLbsNoIntegralHeight | kWsVScroll | kWsBorder | kWsTabStop |
           kWsGroup},
      {kIdPreview, kClassButton, u"&Preview", 226, 24, 54, 10,
       0u | kBsAutoCheckBox | kWsTabStop | kWsGroup},
      {kIdPicture, kClassStatic, u"", 226, 38, 54, 54, kSsOwnerDraw},
      {kIdInfo, kClassStatic, u"", 226, 95, 54, 27, kSsLeft | kSsNoPrefix},
      {kIdNameLabel, kClassStatic, u"File &name:", 7, 130, 48, 8, label},
      {kIdName, kClassEdit, u"", 58, 128, 162, 12,
       0u | kEsAutoHScroll | kWsBorder | kWsTabStop | kWsGroup},
      {kIdTypeLabel, kClassStatic, u"Files of &type:", 7, 148, 50, 8, label},
      {kIdType, kClassComboBox, u"", 58, 146, 162, 80,
       kCbsDropDownList | kCbsHasStrings | kWsVScroll | kWsTabStop | kWsGroup},
      {kIdOk, kClassButton, u"&Open", 226, 127, 54, 14, 0u | kBsDefPush | kWsTabStop | kWsGroup},
      {kIdCancel, kClassButton, u"Cancel", 226, 145, 54, 14, 0u | kBsPush | kWsTabStop},
  };
  if (mode != Mode::OpenImage) {
    // The column beside the list: the selected drawing and what the file is,
    // always shown (no Preview box).
    std::erase_if(t.items, [](const DialogItem& i) {
      return i.id == kIdPreview || i.id == kIdPicture || i.id == kIdInfo;
    });
    t.items.push_back({kIdPicture, kClassStatic, u"", 226, 24, 54, 54, kSsOwnerDraw});
    t.items.push_back({kIdInfo, kClassStatic, u"", 226, 82, 54, 40, kSsLeft | kSsNoPrefix});
    if (mode == Mode::SaveDrawing)
      for (DialogItem& i : t.items)
        if (i.id == kIdOk) i.caption = u"&Save";
  }
  return t;
}

// ---- Handing the image back -----------------------------------------------------

char16_t* malloc_text(std::u16string_view s) {
  auto* p = static_cast<char16_t*>(std::malloc((s.size() + 1) * sizeof(char16_t)));
  if (!p) return nullptr;
  std::memcpy(p, s.data(), s.size() * sizeof(char16_t));
  p[s.size()] = 0;
  return p;
}

// Bytes of a file's comment as text (Latin-1, as PNG text chunks are).
std::u16string latin1(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size() && i < 4096; ++i) out.push_back(char16_t(uint8_t(s[i])));
  return out;
}

// Blocks of the caller's record (malloc'd: fd_release_images frees them), owned
// here until the record takes them.
struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Block = std::unique_ptr<T, FreeBlock>;
template <typename T>
Block<T> zeroed_block() {
  return Block<T>(static_cast<T*>(std::calloc(1, sizeof(T))));
}

// Moves the decoded image into malloc'd entry blocks. On failure releases what it
// made (and the decoded image) and answers FD_ERR_NO_MEMORY.
int32_t hand_back(State& s) {
  LoadedImagesRecord& out = *s.loaded;
  // What may throw comes first; the blocks are owned until the record takes them.
  const std::u16string path = u16(s.chosen);
  Block<LoadedImageEntry> e = zeroed_block<LoadedImageEntry>();
  Block<BitmapHandle> img = zeroed_block<BitmapHandle>();
  Block<BitmapHandle> alpha;
  Block<char16_t> desc(malloc_text(ui::to_u16(s.result.description)));
  Block<char16_t> comment;
  bool ok = e && img && desc;
  if (ok && s.result.has_alpha && (s.result.alpha.flags & IK_BITMAP_HAS_IMAGE))
    ok = (alpha = zeroed_block<BitmapHandle>()) != nullptr;
  if (ok && !s.result.comment.empty())
    ok = (comment = Block<char16_t>(malloc_text(latin1(s.result.comment)))) != nullptr;
  if (!ok) {
    s.result.release();
    return FD_ERR_NO_MEMORY;
  }
  e->size = sizeof(LoadedImageEntry);
  size_t n = std::min<size_t>(path.size(), FD_PATH_CAPACITY - 1);
  std::memcpy(e->path, path.data(), n * sizeof(char16_t));
  e->format = s.result.format;
  e->fileBitsPerPixel = s.result.file_bpp;
  *img = s.result.image;
  s.result.image = BitmapHandle{};
  e->width = img->width;
  e->height = img->height;
  e->image = img.release();
  if (alpha) {
    *alpha = s.result.alpha;
    s.result.alpha = BitmapHandle{};
    e->alpha = alpha.release();
  }
  s.result.release();
  e->description = desc.release();
  e->comment = comment.release();
  e->fileBytes = s.file_bytes;
  out.entries = e.release();
  out.count = 1;
  return FD_LOADED;
}

void write_open_record(State& s) {
  OpenImageRecord& o = *s.open;
  std::u16string full = u16(s.chosen), name = u16(s.chosen.filename());
  if (o.fileName && o.fileNameCapacity > full.size()) {
    std::memcpy(o.fileName, full.data(), full.size() * sizeof(char16_t));
    o.fileName[full.size()] = 0;
  }
  o.nameOffset = uint16_t(full.size() - name.size());
  size_t dot = name.rfind(u'.');
  o.extensionOffset =
      dot == std::u16string::npos || dot == 0 ? 0 : uint16_t(o.nameOffset + dot + 1);
  if (o.fileTitle && o.fileTitleCapacity > 0) {
    size_t n = std::min<size_t>(name.size(), o.fileTitleCapacity - 1);
    std::memcpy(o.fileTitle, name.data(), n * sizeof(char16_t));
    o.fileTitle[n] = 0;
  }
  o.filterIndex = uint32_t(s.filter + 1);
  if (s.loaded) s.loaded->showPreview = s.preview_on ? 1 : 0;
}

// The drawing dialog of fd_choose_drawing.
int32_t choose_drawing(ZorWnd owner, OpenImageRecord* record, Mode mode) {
  State s;
  s.mode = mode;
  s.open = record;
  if (record->title) {
    for (size_t i = 0; i < 256 && record->title[i]; ++i) s.title.push_back(record->title[i]);
  } else {
    s.title = mode == Mode::SaveDrawing ? u"Save Drawing" : u"Open Drawing";
  }
  if (record->defaultExtension) {
    for (size_t i = 0; i < 16 && record->defaultExtension[i]; ++i)
      s.extension.push_back(record->defaultExtension[i]);
    while (!s.extension.empty() && s.extension.front() == u'.') s.extension.erase(0, 1);
  } else {
    s.extension = kDrawingExtension;
  }
  s.filters = parse_filters(record->filter, mode);
  s.filter = record->filterIndex >= 1 && record->filterIndex <= s.filters.size()
                 ? int(record->filterIndex - 1)
                 : 0;
  ui::DialogTemplate t = open_template(s.title, mode);
  const intptr_t end =
      ui::dialog_box(t, owner ? owner : record->owner, open_proc, reinterpret_cast<ui::LParam>(&s));
  if (end == -1) return FD_ERR_NO_MEMORY;
  if (end != ui::kIdOk || s.code != FD_CHOSEN) return FD_CANCELLED;
  // The folder is remembered only for a call that succeeds, and taken before the
  // record is written: moving it in afterwards cannot fail.
  fs::path folder = s.chosen.parent_path();
  write_open_record(s);
  g_last_drawing_folder = std::move(folder);
  return FD_CHOSEN;
}

}  // namespace
}  // namespace fd

extern "C" {

ZOR_EXPORT int32_t ZOR_CALL fd_open_image(ZorWnd owner, OpenImageRecord* open,
                                          LoadedImagesRecord* loaded) {
  return zor::call_at_edge<int32_t>(FD_ERR_NO_MEMORY, [&] {
    using namespace fd;
    if (!open || !loaded || open->size != sizeof(OpenImageRecord) ||
        loaded->size != sizeof(LoadedImagesRecord))
      return FD_ERR_INVALID_PARAMETER;
    if (open->fileName && open->fileNameCapacity == 0) return FD_ERR_INVALID_PARAMETER;
    State s;
    s.open = open;
    s.loaded = loaded;
    if (open->title) {
      for (size_t i = 0; i < 256 && open->title[i]; ++i) s.title.push_back(open->title[i]);
    } else {
      s.title = u"Open a File";
    }
    s.filters = parse_filters(open->filter, Mode::OpenImage);
    s.filter = open->filterIndex >= 1 && open->filterIndex <= s.filters.size()
                   ? int(open->filterIndex - 1)
                   : 0;
    s.preview_on = loaded->showPreview != 0;

    ui::DialogTemplate t = open_template(s.title, Mode::OpenImage);
    intptr_t end =
        ui::dialog_box(t, owner ? owner : open->owner, open_proc, reinterpret_cast<ui::LParam>(&s));
    ik_free_bitmap(&s.preview);
    if (end == -1) {
      s.result.release();
      return FD_ERR_NO_MEMORY;
    }
    if (end != ui::kIdOk || s.code == FD_CANCELLED) {
      s.result.release();
      return FD_CANCELLED;
    }
    if (s.code != FD_LOADED) return s.code;  // the decoder released what it made
    // Taken while a failure still leaves the caller nothing to release: once the
    // images are the caller's, the only step left (moving the folder in) cannot fail.
    fs::path folder = s.chosen.parent_path();
    int32_t rc = hand_back(s);
    if (rc != FD_LOADED) return rc;
    // The images belong to the caller only once the call succeeds.
    try {
      write_open_record(s);
    } catch (...) {
      fd_release_images(s.loaded);
      throw;
    }
    g_last_folder = std::move(folder);
    return FD_LOADED;
  });
}

ZOR_EXPORT void ZOR_CALL fd_release_images(LoadedImagesRecord* loaded) {
  if (!loaded || !loaded->entries) return;
  for (uint32_t i = 0; i < loaded->count; ++i) {
    LoadedImageEntry& e = loaded->entries[i];
    for (BitmapHandle* b : {e.image, e.alpha}) {
      if (!b) continue;
      if (b->flags & IK_BITMAP_HAS_IMAGE) ik_free_bitmap(b);
      std::free(b);
    }
    std::free(e.description);
    std::free(e.comment);
  }
  std::free(loaded->entries);
  loaded->entries = nullptr;
  loaded->count = 0;
}

ZOR_EXPORT int32_t ZOR_CALL fd_choose_drawing(ZorWnd owner, OpenImageRecord* record,
                                              uint32_t mode) {
  return zor::call_at_edge<int32_t>(FD_ERR_NO_MEMORY, [&] {
    if (!record || record->size != sizeof(OpenImageRecord) || !record->fileName ||
        record->fileNameCapacity == 0 || (mode != FD_MODE_OPEN && mode != FD_MODE_SAVE))
      return FD_ERR_INVALID_PARAMETER;
    return fd::choose_drawing(owner, record,
                              mode == FD_MODE_SAVE ? fd::Mode::SaveDrawing : fd::Mode::OpenDrawing);
  });
}

}  // extern "C"
