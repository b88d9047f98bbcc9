// The font chooser of the window layer: families from the graphics layer's font
// configuration, a style, a size in points, and effects (strikeout, underline,
// colour), with a sample. It edits a logical font description (ZorLogFont, the
// classic 92-byte layout) in place when the user confirms.
#pragma once

#include <zor/base.h>
#include <zor/ui.h>

#include <cstdint>

namespace ui {

// Option flags (the values callers pass; 0x40141 is the usual set: screen fonts,
// start from the description, effects, outline fonts only).
enum : uint32_t {
  kFontScreenFonts = 0x1,           // list the faces that can be shown (all of ours)
  kFontInitFromDescription = 0x40,  // start from *font; else Liberation Sans, Regular, 10
  kFontEffects = 0x100,             // show strikeout, underline and colour
  kFontOutlineOnly = 0x40000,       // outline (TrueType) faces only: every face we have is one
};

// The chooser's template id and control ids, for tests that drive it. OK is 1,
// Cancel 2.
inline constexpr uint32_t kFontChooserTemplateId = 0x0F01;
enum : uint32_t {
  kFontIdFace = 1152,       // the face name (edit)
  kFontIdFaceList = 1136,   // the families
  kFontIdStyleList = 1137,  // Regular, Italic, Bold, Bold Italic
  kFontIdSize = 1153,       // the size in points (edit)
  kFontIdSizeList = 1138,   // common sizes
  kFontIdStrikeout = 1040,
  kFontIdUnderline = 1041,
  kFontIdColour = 1139,  // colour list (with effects)
  kFontIdSample = 1092,  // the sample text
};

// Runs the chooser owned by `owner` on `font`. On OK the description holds the
// choice (face, height = -points at the screen's pixels per inch, width 0, weight
// 400 or 700, italic, and with effects underline and strikeout; escapement,
// orientation and the other bytes are kept) and, with effects, *colour the colour
// chosen; answers true. On Cancel (or a null font) nothing changes; answers false.
bool choose_font(ZorWnd owner, ZorLogFont* font, uint32_t flags, ZorColour* colour = nullptr);

}  // namespace ui
