// The font chooser: face, style and size lists with their fields, effects, and a
// sample drawn with the font as it stands.
#include <zor/gfx.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/ui_fontdlg.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ui {
namespace {

// Ids of the controls that only this code refers to. The fields, lists and check boxes whose
// values are read use the kFontId names instead.
enum : uint32_t {
  kIdFaceLabel = 1088,
  kIdStyleLabel = 1089,
  kIdSizeLabel = 1090,
  kIdEffects = 1072,
  kIdColourLabel = 1091,
  kIdSampleBox = 1073,
};

// Rows of the size list in display order. sync_size_list returns an index into this array as the
// list row, so the two must keep the same order.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Range the size field accepts. The upper bound has four digits, which matches the four-character
// limit init puts on the field.
constexpr int kMinPoints = 1, kMaxPoints = 1638;
// The row number encodes the style: bit 1 is bold and bit 0 is italic, so row 3 is Bold Italic.
// init and read_choice both depend on this order.
const char16_t* const kStyles[] = {u"Regular", u"Italic", u"Bold", u"Bold Italic"};

struct NamedColour {
  const char16_t* name;
  ZorColour colour;
};
// The order is that of the combo rows, since a selected row indexes this table directly. The first
// entry is also the fallback for an ink that matches none.
constexpr NamedColour kColours[] = {
    {u"Black", ZOR_RGB(0, 0, 0)},        {u"Maroon", ZOR_RGB(128, 0, 0)},
    {u"Green", ZOR_RGB(0, 128, 0)},      {u"Olive", ZOR_RGB(128, 128, 0)},
    {u"Navy", ZOR_RGB(0, 0, 128)},       {u"Purple", ZOR_RGB(128, 0, 128)},
    {u"Teal", ZOR_RGB(0, 128, 128)},     {u"Gray", ZOR_RGB(128, 128, 128)},
    {u"Silver", ZOR_RGB(192, 192, 192)}, {u"Red", ZOR_RGB(255, 0, 0)},
    {u"Lime", ZOR_RGB(0, 255, 0)},       {u"Yellow", ZOR_RGB(255, 255, 0)},
    {u"Blue", ZOR_RGB(0, 0, 255)},       {u"Fuchsia", ZOR_RGB(255, 0, 255)},
    {u"Aqua", ZOR_RGB(0, 255, 255)},     {u"White", ZOR_RGB(255, 255, 255)},
};

// Lives on choose_font's stack for the length of the modal run; the dialog holds only a pointer to
// it.
struct State {
  // The caller's record: read once by init and written only when OK succeeds.
  ZorLogFont* font = nullptr;
  ZorColour* colour = nullptr;
  uint32_t flags = 0;
  // Filled by init and used by read_choice as the base, so fields with no control keep their
  // values.
  ZorLogFont work{};  // the choice as it stands
  ZorColour ink = 0;
  std::vector<std::u16string> families;
  // Above zero while code is changing the controls itself. The list and field handlers then ignore
  // the notices, which stops a list and its field from updating each other in turn.
  int updating = 0;
};

// Null until kMsgInitDialog has stored the pointer, which is why chooser_proc checks it.
State* state_of(ZorWnd dlg) {
  return reinterpret_cast<State*>(get_user_data(dlg));
}

// Stops at 32 characters, so a name that fills the array without a terminator is still read within
// bounds.
std::u16string face_of(const ZorLogFont& lf) {
  std::u16string s;
  for (int i = 0; i < 32 && lf.faceName[i]; ++i) s.push_back(lf.faceName[i]);
  return s;
}

// Clears the whole array first and copies at most 31 characters, so the name always ends in a zero
// and no tail of a longer old name remains.
void set_face(ZorLogFont& lf, std::u16string_view face) {
  std::fill(std::begin(lf.faceName), std::end(lf.faceName), u'\0');
  std::copy_n(face.begin(), std::min<size_t>(face.size(), 31), lf.faceName);
}

// Points of a description at the screen's resolution: a negative height is the
// character height, a positive one the cell height (less the internal leading).
int points_of(const ZorLogFont& lf) {
  int px = lf.height;
  if (px > 0) {
    // A cell height includes leading that only the real font knows, so one is created just to be
    // measured. If that fails, the cell height itself is used.
    ZorFont f = gfx::create_font(lf);
    if (f) {
      gfx::FontMetrics m = gfx::font_metrics(f);
      px = m.height - m.internal_leading;
      gfx::delete_font(f);
    }
  } else {
    // Negating INT32_MIN would overflow an int, so it becomes the largest height and is clamped
    // below.
    px = px == INT32_MIN ? INT32_MAX : -px;  // any height a stored record may hold
  }
  if (px == 0) return 10;
  // At 96 pixels per inch a height of -16 gives 16 * 72 / 96 = 12 points.
  return std::clamp(mul_div(px, 72, pixels_per_inch()), kMinPoints, kMaxPoints);
}

// Reads the size field: a whole number of points in range.
bool read_points(ZorWnd dlg, int* out) {
  bool ok = false;
  int v = get_dlg_item_int(dlg, kFontIdSize, &ok, false);
  if (!ok || v < kMinPoints || v > kMaxPoints) return false;
  *out = v;
  return true;
}

void refresh_sample(ZorWnd dlg) {
  invalidate(get_dlg_item(dlg, kFontIdSample));
}

// The face field changed: pick the family it names (or begins), if any.
void sync_face_list(ZorWnd dlg, const std::u16string& face) {
  ZorWnd list = get_dlg_item(dlg, kFontIdFaceList);
  // An exact match goes first, so that a family whose name begins another's is not passed over for
  // the longer one. With no match at all the selection stays as it was.
  int at = listbox_find_string_exact(list, face);
  if (at < 0 && !face.empty())
    at = int(send(list, kMsgListBoxFindString, WParam(-1), LParam(face.c_str())));
  if (at >= 0) listbox_set_cur_sel(list, at);
}

// A size outside kSizes, such as 13, leaves -1 and so clears the selection; the field alone then
// holds the size.
void sync_size_list(ZorWnd dlg, int points) {
  ZorWnd list = get_dlg_item(dlg, kFontIdSizeList);
  int at = -1;
  for (size_t i = 0; i < std::size(kSizes); ++i)
    if (kSizes[i] == points) at = int(i);
  listbox_set_cur_sel(list, at);
}

void init(ZorWnd dlg, State& s) {
  // The copy is made whatever the flags say: the defaults below replace only height, weight,
  // effects and face.
  s.work = *s.font;
  if (!(s.flags & kFontInitFromDescription)) {
    s.work.height = -mul_div(10, pixels_per_inch(), 72);
    s.work.weight = 400;
    s.work.italic = s.work.underline = s.work.strikeOut = 0;
    set_face(s.work, u"Liberation Sans");
  }
  ++s.updating;
  ZorWnd faces = get_dlg_item(dlg, kFontIdFaceList);
  for (const auto& f : s.families) listbox_add_string(faces, f);
  edit_set_limit(get_dlg_item(dlg, kFontIdFace), 31);
  std::u16string face = face_of(s.work);
  set_dlg_item_text(dlg, kFontIdFace, face);
  sync_face_list(dlg, face);

  ZorWnd styles = get_dlg_item(dlg, kFontIdStyleList);
  for (const char16_t* st : kStyles) listbox_add_string(styles, st);
  // Weights from 600 up count as bold. Weight 700 with italic gives 2 + 1 = row 3.
  listbox_set_cur_sel(styles, (s.work.weight >= 600 ? 2 : 0) + (s.work.italic ? 1 : 0));

  ZorWnd sizes = get_dlg_item(dlg, kFontIdSizeList);
  // The number is kept as item data too, so the selection handler need not parse the row's text.
  for (int v : kSizes) listbox_add_item(sizes, to_u16(std::to_string(v)), uintptr_t(v));
  edit_set_limit(get_dlg_item(dlg, kFontIdSize), 4);
  int pts = points_of(s.work);
  set_dlg_item_int(dlg, kFontIdSize, pts, false);
  sync_size_list(dlg, pts);

  const bool effects = (s.flags & kFontEffects) != 0;
  check_dlg_button(dlg, kFontIdStrikeout, s.work.strikeOut ? kChecked : kUnchecked);
  check_dlg_button(dlg, kFontIdUnderline, s.work.underline ? kChecked : kUnchecked);
  ZorWnd colours = get_dlg_item(dlg, kFontIdColour);
  int colour_at = 0;
  for (size_t i = 0; i < std::size(kColours); ++i) {
    combo_add_item(colours, kColours[i].name, kColours[i].colour);
    if (kColours[i].colour == s.ink) colour_at = int(i);
  }
  combo_set_cur_sel(colours, colour_at);
  // The ink takes the colour of the row shown, so what is drawn and returned agrees with the
  // combo. An ink of (1, 2, 3) matches no row and becomes Black.
  s.ink = kColours[colour_at].colour;
  if (!effects)
    for (uint32_t id :
         {uint32_t(kIdEffects), uint32_t(kFontIdStrikeout), uint32_t(kFontIdUnderline),
          uint32_t(kIdColourLabel), uint32_t(kFontIdColour)})
      show_window(get_dlg_item(dlg, id), false);
  --s.updating;
}

// Builds the description from the controls; false (with a beep and the focus on
// the field) when a field does not hold a value.
bool read_choice(ZorWnd dlg, State& s, ZorLogFont* out, bool report) {
  // Works on a copy and writes *out only at the end, so a failed read leaves the caller's record
  // alone.
  ZorLogFont lf = s.work;
  std::u16string face = get_dlg_item_text(dlg, kFontIdFace);
  while (!face.empty() && face.back() == u' ') face.pop_back();
  // Trailing spaces are already gone here, so a name made only of spaces counts as empty.
  if (face.empty()) {
    if (report) {
      beep();
      set_focus(get_dlg_item(dlg, kFontIdFace));
    }
    return false;
  }
  set_face(lf, face);
  int pts = 0;
  if (!read_points(dlg, &pts)) {
    if (report) {
      beep();
      ZorWnd e = get_dlg_item(dlg, kFontIdSize);
      set_focus(e);
      edit_set_sel(e, 0, -1);
    }
    return false;
  }
  // The negative sign marks a character height, the inverse of points_of: 12 points at 96 pixels
  // per inch give -16.
  lf.height = -mul_div(pts, pixels_per_inch(), 72);
  // A width from the initial description belonged to its old height, so it is not carried over to
  // the new one.
  lf.width = 0;
  int style = listbox_get_cur_sel(get_dlg_item(dlg, kFontIdStyleList));
  if (style < 0) style = 0;
  // Rows 2 and 3 are the bold ones, and the low bit tells italic. The weight always comes out as
  // 400 or 700, whatever the description held.
  lf.weight = style >= 2 ? 700 : 400;
  lf.italic = (style & 1) ? 1 : 0;
  // Without the effects flag the check boxes are hidden, and strikeout and underline keep the
  // values in s.work.
  if (s.flags & kFontEffects) {
    lf.strikeOut = is_dlg_button_checked(dlg, kFontIdStrikeout) == kChecked ? 1 : 0;
    lf.underline = is_dlg_button_checked(dlg, kFontIdUnderline) == kChecked ? 1 : 0;
  }
  *out = lf;
  return true;
}

void draw_sample(ZorWnd dlg, State& s, const DrawItem& di) {
  ZorRect r = di.item_rect;
  // Filled before the fields are read, so that an empty face or a bad size shows a blank box and
  // not the previous sample.
  fill_sys(di.dc, r, kColourBtnFace);
  ZorLogFont lf;
  if (!read_choice(dlg, s, &lf, false)) return;
  // Only this local copy is changed; OK reads the controls afresh and returns the description's
  // own angles.
  lf.escapement = lf.orientation = 0;  // the sample stands upright
  ZorFont f = gfx::create_font(lf);
  if (!f) return;
  int saved = gfx::save_dc(di.dc);
  gfx::intersect_clip(di.dc, r);
  gfx::select_font(di.dc, f);
  gfx::set_bk_mode(di.dc, gfx::BkMode::Transparent);
  gfx::set_text_colour(di.dc, (s.flags & kFontEffects) ? s.ink : sys_colour(kColourWindowText));
  ZorRect t = r;
  gfx::draw_text(di.dc, u"AaBbYyZz", &t,
                 gfx::kDtCenter | gfx::kDtVCenter | gfx::kDtSingleLine | gfx::kDtNoPrefix);
  // Restoring the DC takes the font out of it, so this must come before the font is deleted.
  gfx::restore_dc(di.dc, saved);
  gfx::delete_font(f);
}

// Returns 1 for messages it has dealt with and 0 for the rest. The choice is not tracked as
// controls change: the sample and OK both read it from them through read_choice, except the ink,
// which is kept in the state.
intptr_t chooser_proc(ZorWnd dlg, uint32_t msg, WParam wp, LParam lp) {
  State* s = state_of(dlg);
  switch (msg) {
    case kMsgInitDialog:
      s = reinterpret_cast<State*>(lp);
      // Stored before init runs, so that notices raised while the controls are filled find the
      // state with its counter raised.
      set_user_data(dlg, reinterpret_cast<uintptr_t>(s));
      init(dlg, *s);
      return 1;
    case kMsgCommand: {
      if (!s) return 0;
      const uint32_t id = lo_word(wp), code = hi_word(wp);
      switch (id) {
        case kIdOk: {
          ZorLogFont lf;
          // A bad field keeps the dialog open with the focus on it, and nothing reaches the
          // caller.
          if (!read_choice(dlg, *s, &lf, true)) return 1;
          *s->font = lf;
          if (s->colour && (s->flags & kFontEffects)) *s->colour = s->ink;
          end_dialog(dlg, kIdOk);
          return 1;
        }
        case kIdCancel:
          end_dialog(dlg, kIdCancel);
          return 1;
        case kFontIdFaceList:
          if (code == kLbnSelChange && !s->updating) {
            ZorWnd list = get_dlg_item(dlg, kFontIdFaceList);
            int sel = listbox_get_cur_sel(list);
            if (sel >= 0) {
              ++s->updating;
              set_dlg_item_text(dlg, kFontIdFace, listbox_get_text(list, sel));
              --s->updating;
              // The field's own change handler was held off by the counter, so the sample has to
              // be refreshed here.
              refresh_sample(dlg);
            }
          }
          return 1;
        case kFontIdFace:
          if (code == kEnChange && !s->updating) {
            ++s->updating;
            sync_face_list(dlg, get_dlg_item_text(dlg, kFontIdFace));
            --s->updating;
            refresh_sample(dlg);
          }
          return 1;
        case kFontIdSizeList:
          if (code == kLbnSelChange && !s->updating) {
            ZorWnd list = get_dlg_item(dlg, kFontIdSizeList);
            int sel = listbox_get_cur_sel(list);
            if (sel >= 0) {
              ++s->updating;
              set_dlg_item_int(dlg, kFontIdSize, int(listbox_get_item_data(list, sel)), false);
              --s->updating;
              refresh_sample(dlg);
            }
          }
          return 1;
        case kFontIdSize:
          if (code == kEnChange && !s->updating) {
            int pts;
            ++s->updating;
            // An unreadable or out-of-range size passes -1, which clears the list's selection
            // while the user is still typing.
            sync_size_list(dlg, read_points(dlg, &pts) ? pts : -1);
            --s->updating;
            refresh_sample(dlg);
          }
          return 1;
        case kFontIdColour:
          if (code == kCbnSelChange) {
            int sel = combo_get_cur_sel(get_dlg_item(dlg, kFontIdColour));
            if (sel >= 0 && size_t(sel) < std::size(kColours)) s->ink = kColours[sel].colour;
            refresh_sample(dlg);
          }
          return 1;
        case kFontIdStyleList:
        case kFontIdStrikeout:
        case kFontIdUnderline:
          // Nothing is stored, because read_choice asks these controls for their state when the
          // sample is drawn.
          refresh_sample(dlg);
          return 1;
      }
      return 0;
    }
    case kMsgDrawItem: {
      auto* di = reinterpret_cast<const DrawItem*>(lp);
      if (!s || !di || di->ctl_id != kFontIdSample) return 0;
      draw_sample(dlg, *s, *di);
      // The return value only says that the message was handled; its actual result is set
      // separately.
      set_msg_result(dlg, 1);
      return 1;
    }
  }
  return 0;
}

DialogTemplate chooser_template() {
  DialogTemplate t;
  t.id = kFontChooserTemplateId;
  t.caption = u"Font";
  t.style = kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame | kDsCenter;
  t.cx = 282;
  t.cy = 171;
  // No sorting style is set, as rows must stay in the order added: sorted as text, 10 would come
  // before 8 and the row numbers would no longer match kSizes or kStyles.
  const uint32_t list =
      0u | kLbsNotify | kLbsHasStrings | kLbsNoIntegralHeight | kWsVScroll | kWsBorder | kWsTabStop;
  const uint32_t edit = 0u | kEsAutoHScroll | kWsBorder | kWsTabStop | kWsGroup;
  t.items = {
      {kIdFaceLabel, kClassStatic, u"&Font:", 7, 7, 98, 9, kSsLeft},
      {kFontIdFace, kClassEdit, u"", 7, 18, 98, 12, edit},
      {kFontIdFaceList, kClassListBox, u"", 7, 32, 98, 62, list},
      {kIdStyleLabel, kClassStatic, u"Font st&yle:", 112, 7, 60, 9, kSsLeft},
      {kFontIdStyleList, kClassListBox, u"", 112, 18, 60, 76, list | kWsGroup},
      {kIdSizeLabel, kClassStatic, u"&Size:", 180, 7, 36, 9, kSsLeft},
      {kFontIdSize, kClassEdit, u"", 180, 18, 36, 12, edit | kEsNumber},
      {kFontIdSizeList, kClassListBox, u"", 180, 32, 36, 62, list},
      {kIdOk, kClassButton, u"OK", 224, 18, 50, 14, 0u | kBsDefPush | kWsTabStop | kWsGroup},
      {kIdCancel, kClassButton, u"Cancel", 224, 35, 50, 14, 0u | kBsPush | kWsTabStop},
      {kIdEffects, kClassButton, u"Effects", 7, 98, 98, 66, kBsGroupBox},
      {kFontIdStrikeout, kClassButton, u"Stri&keout", 13, 110, 80, 10,
       0u | kBsAutoCheckBox | kWsTabStop | kWsGroup},
      {kFontIdUnderline, kClassButton, u"&Underline", 13, 123, 80, 10,
       0u | kBsAutoCheckBox | kWsTabStop},
      {kIdColourLabel, kClassStatic, u"&Color:", 13, 136, 40, 9, kSsLeft},
      {kFontIdColour, kClassComboBox, u"", 13, 146, 86, 100,
       0u | kCbsDropDownList | kCbsHasStrings | kWsVScroll | kWsTabStop | kWsGroup},
      {kIdSampleBox, kClassButton, u"Sample", 112, 98, 162, 66, kBsGroupBox},
      {kFontIdSample, kClassStatic, u"", 118, 110, 150, 48, kSsOwnerDraw},
  };
  return t;
}

}  // namespace

// Returns true only after OK. On Cancel *font and *colour are untouched, and colour may be null
// when the caller does not want one.
bool choose_font(ZorWnd owner, ZorLogFont* font, uint32_t flags, ZorColour* colour) {
  if (!font) return false;
  State s;
  s.font = font;
  s.colour = colour;
  s.flags = flags;
  // Drops the top byte, which would defeat the comparison with the table: 0xFF000080 becomes
  // 0x00000080.
  s.ink = colour ? (*colour & 0x00FFFFFFu) : 0;
  s.families = gfx::font_families();
  DialogTemplate t = chooser_template();
  return dialog_box(t, owner, chooser_proc, reinterpret_cast<LParam>(&s)) == kIdOk;
}

}  // namespace ui
