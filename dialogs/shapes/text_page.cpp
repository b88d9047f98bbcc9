// The text page: a text object's anchor, its horizontal and vertical alignment, the
// text itself (several lines, typed with Enter), the font, the character height and
// width, and two options. Like the fixed-coordinate pages it changes the record only
// at apply; unlike them it owns storage for a while: every reading of the page puts
// the field's text into a block of its own (ik_alloc), which only a successful apply
// hands to the record (freeing the record's old text), and a working font
// description that the Font button edits.
#include <zor/ik.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/ui_fontdlg.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "frame/frame.h"
#include "object/page_protocol.h"
#include "resources/text_clone_templates.h"
#include "shapes/shape_pages.h"

namespace vecdlg {
namespace {

// Captions replaced at initialisation; the "Force line/curve rendering" box keeps
// its template text.
struct Caption {
  uint32_t id;
  uint32_t slot;
};
constexpr Caption kCaptions[] = {
    {kIdTextPointBox, 214},     {kIdTextHorizontalBox, 215},  {kIdTextVerticalBox, 216},
    {kIdTextHitWholeRect, 217}, {kIdTextTextBox, 218},        {kIdTextFontBox, 219},
    {kIdTextFont, 220},         {kIdTextCharWidthLabel, 221}, {kIdTextCharHeightLabel, 222}};

// The alignment lists' items in order: the flag value and the slot of its name.
struct Alignment {
  uint32_t value;
  uint32_t slot;
};
constexpr Alignment kHorizontal[] = {{0, 223}, {TEXT_ALIGN_RIGHT, 224}, {TEXT_ALIGN_CENTER, 225}};
constexpr Alignment kVertical[] = {{0, 226}, {TEXT_VALIGN_BOTTOM, 227}, {TEXT_VALIGN_CENTER, 228}};

// The chooser's options: screen fonts, start from the description, effects,
// outline fonts only.
constexpr uint32_t kFontChooserFlags =
    ui::kFontScreenFonts | ui::kFontInitFromDescription | ui::kFontEffects | ui::kFontOutlineOnly;

// Module-level state: the page exists at most once at a time.
struct TextPageState {
  PageState protocol;
  ZorLogFont font{};  // the working font description the Font button edits
};
TextPageState g_state;

TextObject text_of(const void* record) {
  TextObject t;
  std::memcpy(static_cast<void*>(&t), record, sizeof t);
  return t;
}
void put_text_of(void* record, const TextObject& t) {
  std::memcpy(record, &t, sizeof t);
}

// The record has the text layout: the text kind and room for its whole record.
bool fits(const PageContext& ctx) {
  return ctx.kind == OBJECT_TEXT && ctx.dataSize >= sizeof(TextObject);
}

void fill_alignment(ZorWnd page, uint32_t id, const Alignment (&items)[3], uint32_t flags) {
  const ZorWnd combo = ui::get_dlg_item(page, id);
  int match = -1;
  for (const Alignment& a : items) {
    const int k = ui::combo_add_item(
        combo, format_text(u"%d - %s", {int(a.value), dialog_string(a.slot)}), a.value);
    // The last item whose bits are all set; the first (0) always qualifies.
    if (k >= 0 && (flags & a.value) == a.value) match = k;
  }
  ui::combo_set_cur_sel(combo, match);
}

// The selected item's value added to *flags; without a selection the list is
// refused.
bool read_alignment(ZorWnd page, uint32_t id, uint32_t* flags) {
  uint32_t value = 0;
  if (!read_list_choice(page, id, &value)) return false;
  *flags += value;
  return true;
}

bool checked(ZorWnd page, uint32_t id) {
  return ui::is_dlg_button_checked(page, id) == ui::kChecked;
}

// Reads the page into the scratch record, stopping at the first failure. The text
// is read last: a block of its own is made only when everything before it is
// valid, and a failed allocation is reported ("Out of memory!" titled "Text").
bool read_page(ZorWnd page, const PageContext& ctx, void* scratch) {
  if (!fits(ctx)) return false;
  TextObject t = text_of(scratch);
  // The record's doubles are not aligned: read into these, then store.
  double x = t.anchor.x, y = t.anchor.y, z = t.anchor.z;
  if (!read_number_field(page, kIdTextX, &x, 0, 0, false, true) ||
      !read_number_field(page, kIdTextY, &y, 0, 0, false, true) ||
      !read_number_field(page, kIdTextZ, &z, 0, 0, false, true)) {
    return false;
  }
  t.anchor.x = x;
  t.anchor.y = y;
  t.anchor.z = z;
  uint32_t flags = 0;  // rebuilt whole: other bits do not survive
  if (!read_alignment(page, kIdTextHorizontal, &flags) ||
      !read_alignment(page, kIdTextVertical, &flags)) {
    return false;
  }
  if (checked(page, kIdTextHitWholeRect)) flags += TEXT_HIT_WHOLE_RECT;
  if (checked(page, kIdTextForceCurves)) flags += TEXT_FORCE_CURVES;
  t.textFlags = flags;
  double height = t.charHeight, width = t.charWidth;
  if (!read_number_field(page, kIdTextCharHeight, &height, 0.0, DBL_MAX, true, true) ||
      !read_number_field(page, kIdTextCharWidth, &width, 0.0, DBL_MAX, true, true)) {
    return false;
  }
  t.charHeight = height;
  t.charWidth = width;
  const std::u16string text = ui::get_text(ui::get_dlg_item(page, kIdTextEdit));
  t.text = nullptr;
  if (!text.empty()) {
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    auto* block = bytes <= UINT32_MAX ? static_cast<char16_t*>(ik_alloc(uint32_t(bytes))) : nullptr;
    if (!block) {
      report_error(page, 213, RC_NO_MEMORY);
      return false;
    }
    std::memcpy(block, text.c_str(), bytes);
    t.text = block;
  }
  put_text_of(scratch, t);
  return true;
}

// A scratch that is not committed gives back the text its reading made (the
// record's own text, still in the scratch after an earlier failure, stays).
void discard_page(ZorWnd, const PageContext& ctx, void* scratch) {
  if (!fits(ctx)) return;
  const TextObject read = text_of(scratch);
  const TextObject kept = text_of(ctx.data);
  if (read.text && read.text != kept.text) ik_free(read.text);
}

// A successful reading: the record gives up its old text for the new one and
// takes the anchor, the flags, the sizes and the working font; the pen, the brush
// and the points' reserved bytes stay as they are.
void commit_page(ZorWnd, const PageContext&, void* data, void* scratch) {
  const TextObject read = text_of(scratch);
  TextObject t = text_of(data);
  if (t.text && t.text != read.text) ik_free(t.text);
  t.text = read.text;
  t.anchor.x = read.anchor.x;
  t.anchor.y = read.anchor.y;
  t.anchor.z = read.anchor.z;
  t.textFlags = read.textFlags;
  t.charHeight = read.charHeight;
  t.charWidth = read.charWidth;
  t.font.size = sizeof(TextFont);
  t.font.font = g_state.font;
  put_text_of(data, t);
}

constexpr PageSpec kSpec{.helpId = DLG_HELP_TEXT_PAGE,
                         .read = read_page,
                         .commit = commit_page,
                         .discard = discard_page};

void init_page(ZorWnd page) {
  const PageContext& ctx = *g_state.protocol.context;
  for (const Caption& c : kCaptions) set_item_caption(page, c.id, c.slot);
  if (!fits(ctx)) return;
  const TextObject t = text_of(ctx.data);
  fill_alignment(page, kIdTextHorizontal, kHorizontal, t.textFlags);
  fill_alignment(page, kIdTextVertical, kVertical, t.textFlags);
  write_number_field(page, kIdTextX, t.anchor.x);
  write_number_field(page, kIdTextY, t.anchor.y);
  write_number_field(page, kIdTextZ, t.anchor.z);
  ui::check_dlg_button(page, kIdTextHitWholeRect,
                       (t.textFlags & TEXT_HIT_WHOLE_RECT) ? ui::kChecked : ui::kUnchecked);
  ui::check_dlg_button(page, kIdTextForceCurves,
                       (t.textFlags & TEXT_FORCE_CURVES) ? ui::kChecked : ui::kUnchecked);
  ui::set_text(ui::get_dlg_item(page, kIdTextEdit), t.text ? t.text : u"");
  write_number_field(page, kIdTextCharHeight, t.charHeight);
  write_number_field(page, kIdTextCharWidth, t.charWidth);
  g_state.font = t.font.font;
}

// The Font button: the chooser on the working description. The text's angle (the
// escapement) survives whatever the chooser does; the colour picked under effects
// is not kept.
void choose_font(ZorWnd page) {
  const int32_t escapement = g_state.font.escapement;
  ZorColour colour = 0;
  ui::choose_font(page, &g_state.font, kFontChooserFlags, &colour);
  g_state.font.escapement = escapement;
}

}  // namespace

intptr_t text_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  intptr_t answer = 0;
  if (page_protocol(g_state.protocol, kSpec, page, msg, wp, lp, &answer)) return answer;
  switch (msg) {
    case ui::kMsgInitDialog:
      if (g_state.protocol.context) init_page(page);
      return 1;
    case ui::kMsgCommand:
      if (!g_state.protocol.context) return 0;
      if (ui::lo_word(wp) == kIdTextFont && ui::hi_word(wp) == ui::kBnClicked) {
        choose_font(page);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace vecdlg
