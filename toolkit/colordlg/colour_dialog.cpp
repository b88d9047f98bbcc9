// The colour picker: 48 basic colours, red, green, blue and hex fields, a swatch of
// the current choice, OK and Cancel. Every way of choosing updates the others; OK
// accepts only fields that hold a colour.
#include <zor/edge.h>
#include <zor/cd.h>
#include <zor/ui.h>

#include <cstdio>
#include <string>

namespace {

// Shows a modal dialog for choosing a colour and writes the result to the caller's record only on
// OK. cd_pick_colour keeps a State on its stack, lays out the controls with colour_template and
// passes both to the dialog, whose messages colour_proc answers. State.colour is the single
// current value: a click on a basic cell or a valid edit changes it, then show_colour copies it to
// the other fields and repaints. State.updating keeps those copies from being taken for typing.
// kMsgInitDialog ties the State to the window, so commands and draw requests before it are
// ignored.
enum : uint32_t {
  kIdBasicLabel = 3001,
  kIdSwatchLabel = 3002,
  kIdSwatch = CD_ID_SWATCH,
  kIdRedLabel = 3011,
  kIdRed = CD_ID_RED,
  kIdGreenLabel = 3013,
  kIdGreen = CD_ID_GREEN,
  kIdBlueLabel = 3015,
  kIdBlue = CD_ID_BLUE,
  kIdHexLabel = 3017,
  kIdHex = CD_ID_HEX,
  kIdBasic0 = CD_ID_BASIC_FIRST,
};
// The cells take kBasicCount consecutive ids from kIdBasic0, and id minus kIdBasic0 is the index
// into kBasic, so no other control may use an id in that range. 48 cells in 8 columns make 6 rows.
constexpr int kBasicCount = 48, kColumns = 8;

// Rows: light tints, full colours, mid tones, dark tones, deep tones, greys.
constexpr ZorColour kBasic[kBasicCount] = {
    ZOR_RGB(255, 128, 128), ZOR_RGB(255, 255, 128), ZOR_RGB(128, 255, 128), ZOR_RGB(0, 255, 128),
    ZOR_RGB(128, 255, 255), ZOR_RGB(0, 128, 255),   ZOR_RGB(255, 128, 192), ZOR_RGB(255, 128, 255),
    ZOR_RGB(255, 0, 0),     ZOR_RGB(255, 255, 0),   ZOR_RGB(128, 255, 0),   ZOR_RGB(0, 255, 64),
    ZOR_RGB(0, 255, 255),   ZOR_RGB(0, 128, 192),   ZOR_RGB(128, 128, 192), ZOR_RGB(255, 0, 255),
    ZOR_RGB(128, 64, 64),   ZOR_RGB(255, 128, 64),  ZOR_RGB(0, 255, 0),     ZOR_RGB(0, 128, 128),
    ZOR_RGB(0, 64, 128),    ZOR_RGB(128, 128, 255), ZOR_RGB(128, 0, 64),    ZOR_RGB(255, 0, 128),
    ZOR_RGB(128, 0, 0),     ZOR_RGB(255, 128, 0),   ZOR_RGB(0, 128, 0),     ZOR_RGB(0, 128, 64),
    ZOR_RGB(0, 0, 255),     ZOR_RGB(0, 0, 160),     ZOR_RGB(128, 0, 128),   ZOR_RGB(128, 0, 255),
    ZOR_RGB(64, 0, 0),      ZOR_RGB(128, 64, 0),    ZOR_RGB(0, 64, 0),      ZOR_RGB(0, 64, 64),
    ZOR_RGB(0, 0, 128),     ZOR_RGB(0, 0, 64),      ZOR_RGB(64, 0, 64),     ZOR_RGB(64, 0, 128),
    ZOR_RGB(0, 0, 0),       ZOR_RGB(128, 128, 0),   ZOR_RGB(128, 128, 64),  ZOR_RGB(128, 128, 128),
    ZOR_RGB(64, 128, 128),  ZOR_RGB(192, 192, 192), ZOR_RGB(224, 224, 224), ZOR_RGB(255, 255, 255),
};

struct State {
  // Owned by the caller; on_ok is the one place that writes to it.
  ColourRecord* record = nullptr;
  // The last valid choice. A half-typed or out-of-range field leaves it as it was.
  ZorColour colour = 0;
  // When false the number fields are hidden and on_ok doesn't check them.
  bool channels = true;
  int updating = 0;  // fields being written by the dialog itself
};

// Gives null until kMsgInitDialog has stored the pointer, so callers must test it.
State* state_of(ZorWnd dlg) {
  return reinterpret_cast<State*>(ui::get_user_data(dlg));
}

// A channel field: a whole number 0..255, nothing else.
bool read_channel(ZorWnd dlg, uint32_t id, uint32_t* out) {
  std::u16string t = ui::get_dlg_item_text(dlg, id);
  // Three digits at most keep v at 999 or less, so the sum below can't overflow. Leading zeros
  // pass: "007" reads as 7.
  if (t.empty() || t.size() > 3) return false;
  uint32_t v = 0;
  for (char16_t c : t) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + uint32_t(c - u'0');
  }
  if (v > 255) return false;
  *out = v;
  return true;
}

// "#RRGGBB" or "RRGGBB".
bool read_hex(ZorWnd dlg, ZorColour* out) {
  std::u16string t = ui::get_dlg_item_text(dlg, kIdHex);
  // One leading # is dropped; a second one fails as a digit or makes the length wrong.
  if (!t.empty() && t[0] == u'#') t.erase(0, 1);
  if (t.size() != 6) return false;
  uint32_t v = 0;
  for (char16_t c : t) {
    int d = c >= u'0' && c <= u'9'   ? c - u'0'
            : c >= u'a' && c <= u'f' ? c - u'a' + 10
            : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                     : -1;
    if (d < 0) return false;
    // Six digits fill exactly 24 bits: "FF8000" gives 0xFF8000, that is red 255, green 128, blue
    // 0.
    v = v * 16 + uint32_t(d);
  }
  *out = ZOR_RGB(v >> 16, v >> 8, v);
  return true;
}

std::u16string hex_text(ZorColour c) {
  // Seven characters and the closing zero, as in "#FF8000".
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", ZOR_RED(c), ZOR_GREEN(c), ZOR_BLUE(c));
  return ui::to_u16(buf);
}

// Repaints the swatch and the grid. The grid's one tab stop follows the colour in
// use (the first cell when none is), so Tab comes back to it.
void repaint(ZorWnd dlg, ZorColour colour) {
  ui::invalidate(ui::get_dlg_item(dlg, kIdSwatch));
  int stop = 0;
  for (int i = 0; i < kBasicCount; ++i)
    if (kBasic[i] == colour) stop = i;
  for (int i = 0; i < kBasicCount; ++i) {
    ZorWnd b = ui::get_dlg_item(dlg, kIdBasic0 + i);
    uint32_t style = ui::get_style(b);
    uint32_t want = i == stop ? (style | ui::kWsTabStop) : (style & ~uint32_t(ui::kWsTabStop));
    // A new choice moves the stop between two cells at most, so the other styles are left alone.
    if (want != style) ui::set_style(b, want);
    ui::invalidate(b);
  }
}

// Shows the current colour in every field but `except` (the one being typed in).
void show_colour(ZorWnd dlg, State& s, uint32_t except = 0) {
  // Writing a field can raise kEnChange; colour_proc ignores it while this count is not zero.
  // Without that, each write would be read back as an edit and start another round of updates.
  ++s.updating;
  if (except != kIdRed) ui::set_dlg_item_int(dlg, kIdRed, ZOR_RED(s.colour), false);
  if (except != kIdGreen) ui::set_dlg_item_int(dlg, kIdGreen, ZOR_GREEN(s.colour), false);
  if (except != kIdBlue) ui::set_dlg_item_int(dlg, kIdBlue, ZOR_BLUE(s.colour), false);
  if (except != kIdHex) ui::set_dlg_item_text(dlg, kIdHex, hex_text(s.colour));
  --s.updating;
  repaint(dlg, s.colour);
}

void reject(ZorWnd dlg, uint32_t id) {
  ui::beep();
  ZorWnd w = ui::get_dlg_item(dlg, id);
  ui::set_focus(w);
  // Selects the whole text, so the next key typed replaces the bad value.
  ui::edit_set_sel(w, 0, -1);
}

void on_ok(ZorWnd dlg, State& s) {
  // The checks run in field order and the first bad field gets the focus; the dialog stays open
  // and the record is untouched.
  if (s.channels) {
    uint32_t r, g, b;
    if (!read_channel(dlg, kIdRed, &r)) return reject(dlg, kIdRed);
    if (!read_channel(dlg, kIdGreen, &g)) return reject(dlg, kIdGreen);
    if (!read_channel(dlg, kIdBlue, &b)) return reject(dlg, kIdBlue);
    ZorColour hex;
    if (!read_hex(dlg, &hex)) return reject(dlg, kIdHex);
    // The fields agree with the colour: each edit updates it as it is typed.
  }
  s.record->colour = s.colour;
  ui::end_dialog(dlg, ui::kIdOk);
}

void draw_basic(const State& s, const ui::DrawItem& di, int index) {
  ZorRect r = di.item_rect;
  ui::fill_sys(di.dc, r, ui::kColourBtnFace);
  ZorRect cell = r;
  // kBfAdjust shrinks cell to the inside of the edge, so the fill doesn't cover the border.
  ui::draw_edge(di.dc, &cell, ui::kEdgeSunken, ui::kBfRect | ui::kBfAdjust);
  gfx::fill_rect(di.dc, cell, gfx::Brush{gfx::BrushStyle::Solid, kBasic[index]});
  // Drawn after the edge and on the full rectangle, so the ring replaces the sunken border.
  if (kBasic[index] == s.colour) {  // the chosen one: a black and white ring
    gfx::frame_rect(di.dc, r, gfx::Brush{gfx::BrushStyle::Solid, ZOR_RGB(0, 0, 0)});
    ZorRect in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    gfx::frame_rect(di.dc, in, gfx::Brush{gfx::BrushStyle::Solid, ZOR_RGB(255, 255, 255)});
  }
  // Focus is separate from choice: a cell can have either or both. The inset of 2 keeps the mark
  // inside both lines of the ring.
  if (di.item_state & ui::kOdsFocus) {
    ZorRect f{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    ui::draw_focus(di.dc, f);
  }
}

void draw_swatch(const State& s, const ui::DrawItem& di) {
  ZorRect r = di.item_rect;
  ui::draw_edge(di.dc, &r, ui::kEdgeSunken, ui::kBfRect | ui::kBfAdjust);
  gfx::fill_rect(di.dc, r, gfx::Brush{gfx::BrushStyle::Solid, s.colour});
}

intptr_t colour_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  State* s = state_of(dlg);
  switch (msg) {
    case ui::kMsgInitDialog: {
      s = reinterpret_cast<State*>(lp);
      // Must come before show_colour, whose writes can send commands back here that look the State
      // up again.
      ui::set_user_data(dlg, reinterpret_cast<uintptr_t>(s));
      for (uint32_t id : {kIdRed, kIdGreen, kIdBlue})
        ui::edit_set_limit(ui::get_dlg_item(dlg, id), 3);
      // Room for # and six digits.
      ui::edit_set_limit(ui::get_dlg_item(dlg, kIdHex), 7);
      if (!s->channels)
        for (uint32_t id : {kIdRedLabel, kIdRed, kIdGreenLabel, kIdGreen, kIdBlueLabel, kIdBlue,
                            kIdHexLabel, kIdHex})
          ui::show_window(ui::get_dlg_item(dlg, id), false);
      show_colour(dlg, *s);
      // The focus starts on the basic colour in use, else on the first.
      int at = 0;
      // The same match as in repaint, so the focused cell is also the grid's tab stop.
      for (int i = 0; i < kBasicCount; ++i)
        if (kBasic[i] == s->colour) at = i;
      ui::set_focus(ui::get_dlg_item(dlg, kIdBasic0 + at));
      return 0;
    }
    case ui::kMsgCommand: {
      if (!s) return 0;
      const uint32_t id = ui::lo_word(wp), code = ui::hi_word(wp);
      if (id == ui::kIdOk) {
        on_ok(dlg, *s);
        return 1;
      }
      if (id == ui::kIdCancel) {
        ui::end_dialog(dlg, ui::kIdCancel);
        return 1;
      }
      // The range test also keeps the index into kBasic valid. Other notifications from the cells
      // are taken as handled and change nothing.
      if (id >= kIdBasic0 && id < kIdBasic0 + kBasicCount) {
        if (code == ui::kBnClicked || code == ui::kBnDoubleClicked) {
          s->colour = kBasic[id - kIdBasic0];
          show_colour(dlg, *s);
          // show_colour has just filled every field with valid text, so on_ok's checks see the new
          // colour and not something left half typed.
          if (code == ui::kBnDoubleClicked) on_ok(dlg, *s);
        }
        return 1;
      }
      if (code == ui::kEnChange && !s->updating) {
        uint32_t v;
        ZorColour c = s->colour;
        // Typing 128 as red over RGB(255, 0, 0) gives RGB(128, 0, 0), and the hex field follows
        // with "#800000". The typed field is left alone, or "007" would turn into "7" under the
        // user's hands. Any other field holding bad text is overwritten with the current value.
        if ((id == kIdRed || id == kIdGreen || id == kIdBlue) && read_channel(dlg, id, &v)) {
          uint32_t r = ZOR_RED(c), g = ZOR_GREEN(c), b = ZOR_BLUE(c);
          (id == kIdRed ? r : id == kIdGreen ? g : b) = v;
          s->colour = ZOR_RGB(r, g, b);
          show_colour(dlg, *s, id);
        } else if (id == kIdHex && read_hex(dlg, &c)) {
          s->colour = c;
          show_colour(dlg, *s, id);
        }
        return 1;
      }
      return 0;
    }
    case ui::kMsgDrawItem: {
      auto* di = reinterpret_cast<const ui::DrawItem*>(lp);
      if (!s || !di) return 0;
      if (di->ctl_id == kIdSwatch)
        draw_swatch(*s, *di);
      else if (di->ctl_id >= kIdBasic0 && di->ctl_id < kIdBasic0 + kBasicCount)
        draw_basic(*s, *di, int(di->ctl_id - kIdBasic0));
      else
        return 0;
      ui::set_msg_result(dlg, 1);
      return 1;
    }
  }
  return 0;
}

ui::DialogTemplate colour_template() {
  using namespace ui;
  DialogTemplate t;
  t.id = CD_TEMPLATE_ID;
  t.caption = u"Color";
  t.style = kWsPopup | kWsCaption | kWsSysMenu | kDsModalFrame | kDsCenter;
  t.cx = 230;
  t.cy = 142;
  t.items.push_back({kIdBasicLabel, kClassStatic, u"&Basic colors:", 7, 6, 100, 8, kSsLeft});
  for (int i = 0; i < kBasicCount; ++i) {
    // Cells of 14 by 11 at steps of 17 and 14 leave gaps of 3. The last one, i = 47, lands at x =
    // 126, y = 87 and ends at 140, clear of the right-hand column at 152.
    int16_t x = int16_t(7 + (i % kColumns) * 17), y = int16_t(17 + (i / kColumns) * 14);
    // One tab stop for the grid; the arrow keys walk it.
    uint32_t style = 0u | kBsOwnerDraw | kBsNotify | (i == 0 ? 0u | kWsGroup | kWsTabStop : 0u);
    t.items.push_back({uint32_t(kIdBasic0 + i), kClassButton, u"", x, y, 14, 11, style});
  }
  t.items.push_back({kIdSwatchLabel, kClassStatic, u"Color:", 152, 6, 70, 8, kSsLeft});
  t.items.push_back({kIdSwatch, kClassStatic, u"", 152, 17, 70, 38, kSsOwnerDraw});
  const struct {
    uint32_t label, edit;
    const char16_t* text;
    int16_t y, w;
  } fields[] = {{kIdRedLabel, kIdRed, u"&Red:", 62, 30},
                {kIdGreenLabel, kIdGreen, u"&Green:", 78, 30},
                {kIdBlueLabel, kIdBlue, u"Bl&ue:", 94, 30},
                {kIdHexLabel, kIdHex, u"&Hex:", 110, 40}};
  for (const auto& f : fields) {
    // The label is 8 high and the field 12, so 2 down centres it.
    t.items.push_back({f.label, kClassStatic, f.text, 152, int16_t(f.y + 2), 28, 8, kSsLeft});
    // Hex needs letters and #, so it goes without kEsNumber. read_channel checks its text for
    // itself and doesn't depend on this style.
    uint32_t style = 0u | kEsAutoHScroll | kWsBorder | kWsTabStop | kWsGroup |
                     (f.edit == kIdHex ? 0u : uint32_t(kEsNumber));
    t.items.push_back({f.edit, kClassEdit, u"", 182, f.y, f.w, 12, style});
  }
  t.items.push_back(
      {kIdOk, kClassButton, u"OK", 7, 122, 50, 14, 0u | kBsDefPush | kWsTabStop | kWsGroup});
  t.items.push_back(
      {kIdCancel, kClassButton, u"Cancel", 62, 122, 50, 14, 0u | kBsPush | kWsTabStop});
  return t;
}

}  // namespace

extern "C" ZOR_EXPORT int32_t ZOR_CALL cd_pick_colour(ZorWnd owner, ColourRecord* record) {
  return zor::call_at_edge<int32_t>(CD_NO_WINDOW, [&] {
    // The caller must set size before the call; a mismatch is refused before the other members are
    // read.
    if (!record || record->size != sizeof(ColourRecord)) return CD_INVALID_PARAMETER;
    State s;
    s.record = record;
    // Colours are compared whole with kBasic, so stray bits in the top byte would prevent a match:
    // 0x01FFFFFF is taken as 0x00FFFFFF.
    s.colour = record->colour & 0x00FFFFFFu;
    s.channels = (record->options & CD_SHOW_CHANNELS) != 0;
    ui::DialogTemplate t = colour_template();
    // The dialog holds a pointer to s, which is valid only until this function returns.
    intptr_t end = ui::dialog_box(t, owner, colour_proc, reinterpret_cast<ui::LParam>(&s));
    if (end == -1) return CD_NO_WINDOW;
    // Any ending other than OK counts as cancelled, and the record keeps its old colour.
    return end == ui::kIdOk ? CD_CHOSEN : CD_CANCELLED;
  });
}
