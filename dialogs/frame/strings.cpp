// The string table (289 replaceable texts) and the dialog font.
//
// Every slot is empty or holds a text of at least one unit in its own ik_alloc
// block of exactly (length + 1) * 2 bytes. An empty slot reads as "".
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/ui.h>
#include <zor/vecdlg.h>

#include <cstring>

#include "frame/frame.h"
#include "resources/resources.h"

namespace vecdlg {
namespace {

char16_t* g_slots[kStringCount] = {};
ZorFont g_caller_font = nullptr;
ZorFont g_default_font = nullptr;

size_t units(const char16_t* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

}  // namespace

const char16_t* dialog_string(uint32_t index) {
  if (index >= kStringCount || !g_slots[index]) return u"";
  return g_slots[index];
}

ZorFont dialog_font() {
  return g_caller_font ? g_caller_font : g_default_font;
}

ZorFont default_dialog_font() {
  return g_default_font;
}

ZorLogFont default_font_description() {
  ZorLogFont lf{};
  // An 8-point character height at the screen's resolution, rounded: -11 at 96.
  lf.height = -ui::mul_div(8, ui::pixels_per_inch(), 72);
  lf.width = 0;
  lf.escapement = 0;
  lf.orientation = 0;
  lf.weight = 400;
  lf.italic = 0;
  lf.underline = 0;
  lf.strikeOut = 0;
  lf.charSet = 1;        // the default character set
  lf.outPrecision = 3;   // stroke precision
  lf.clipPrecision = 2;  // stroke precision
  lf.quality = 1;
  lf.pitchAndFamily = 0;
  const char16_t face[] = u"Helv";
  std::memcpy(lf.faceName, face, sizeof face);
  return lf;
}

bool start_string_table() {
  g_caller_font = nullptr;
  g_default_font = nullptr;
  g_default_font = gfx::create_font(default_font_description());
  for (uint32_t i = 0; i < kStringCount; ++i) {
    const char16_t* text = kDefaultStrings[i] ? kDefaultStrings[i] : u"";
    if (Zor_VecDlgSetString(i, text) != RC_SUCCESS) return false;
  }
  return true;
}

void stop_string_table() {
  if (g_default_font) gfx::delete_font(g_default_font);
  g_default_font = nullptr;
  for (auto& slot : g_slots) {
    ik_free(slot);
    slot = nullptr;
  }
}

}  // namespace vecdlg

using vecdlg::g_slots;
using vecdlg::kStringCount;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgGetStringLen(uint32_t index, int32_t* length) {
  if (index >= kStringCount || !length) return RC_INVALID_PARAMETER;
  *length = g_slots[index] ? static_cast<int32_t>(vecdlg::units(g_slots[index])) : 0;
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgGetString(uint32_t index, char16_t* buffer) {
  if (index >= kStringCount || !buffer) return RC_INVALID_PARAMETER;
  const char16_t* text = vecdlg::dialog_string(index);
  std::memcpy(buffer, text, (vecdlg::units(text) + 1) * sizeof(char16_t));
  return RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgSetString(uint32_t index, const char16_t* text) {
  if (index >= kStringCount || !text) return RC_INVALID_PARAMETER;
  const size_t length = vecdlg::units(text);
  // The new copy is made before the old text is released, so a text that points
  // into the slot's own block is copied safely; either way the old text is gone.
  char16_t* copy = nullptr;
  bool failed = false;
  if (length > 0) {
    const uint64_t bytes = (uint64_t(length) + 1) * sizeof(char16_t);
    if (bytes <= UINT32_MAX) copy = static_cast<char16_t*>(ik_alloc(uint32_t(bytes)));
    if (copy) {
      std::memcpy(copy, text, bytes);
    } else {
      failed = true;
    }
  }
  ik_free(g_slots[index]);
  g_slots[index] = copy;
  return failed ? RC_NO_MEMORY : RC_SUCCESS;
}

ZOR_EXTERN_C ZOR_EXPORT ZorFont ZOR_CALL Zor_VecDlgSetFont(ZorFont font) {
  ZorFont previous = vecdlg::g_caller_font;
  vecdlg::g_caller_font = font;
  return previous;
}
