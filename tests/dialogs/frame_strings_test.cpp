// The string table and font exports, through the library's public interface, with
// the imaging kernel's accounting watching every slot block.
#include <gtest/gtest.h>
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/ui.h>
#include <zor/vecdlg.h>

#include <fstream>
#include <string>

#include "frame/frame.h"
#include "frame_fixture.h"

namespace {

// Reads a slot as a caller would: ask for the length, allocate one unit more, then copy. The
// buffer is filled with 0xFFFF first, so a zero at index n can only have been written by the
// library. For "OK" n is 2, the buffer has 3 units and the terminator must be at index 2.
std::u16string get(uint32_t index) {
  int32_t n = -1;
  EXPECT_EQ(Zor_VecDlgGetStringLen(index, &n), RC_SUCCESS);
  std::u16string s(static_cast<size_t>(n) + 1, u'\xFFFF');
  EXPECT_EQ(Zor_VecDlgGetString(index, s.data()), RC_SUCCESS);
  EXPECT_EQ(s.back(), u'\0') << "terminator at the reported length";
  s.pop_back();
  return s;
}

class FrameStrings : public testing::Test {
 protected:
  // The tests overwrite slots and never put the texts back, and several of them expect slot 0 to
  // hold "OK", so each one has to start from a fresh table.
  void SetUp() override { frame_test::restart_library(); }
};

TEST_F(FrameStrings, DefaultsAreTheDocumentedTexts) {
  // One line per slot: index, a tab, the text with "\n" for a line break.
  std::ifstream in(std::string(ZOR_TEST_DATA) + "/frame_default_strings.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  uint32_t count = 0;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    const uint32_t index = static_cast<uint32_t>(std::stoul(line.substr(0, tab)));
    std::string text;
    for (size_t k = tab + 1; k < line.size(); ++k) {
      // Only a backslash directly followed by n is a line break; the bounds check keeps a
      // backslash at the end of the line as a plain character. The four characters a\nb become
      // three, with the extra ++k skipping the n.
      const bool escape = line[k] == '\\' && k + 1 < line.size() && line[k + 1] == 'n';
      text.push_back(escape ? '\n' : line[k]);
      if (escape) ++k;
    }
    EXPECT_EQ(ui::to_utf8(get(index)), text) << "slot " << index;
    ++count;
  }
  // The loop checks only the slots the file lists, so without this count a truncated or empty file
  // would pass.
  EXPECT_EQ(count, uint32_t(DLG_STRING_COUNT));
  int32_t n = -1;
  EXPECT_EQ(Zor_VecDlgGetStringLen(279, &n), RC_SUCCESS);
  EXPECT_EQ(n, 0) << "slot 279 starts empty";
  // The spelling is pinned as it stands: a corrected text in slot 108 fails here and in the
  // comparison with the data file.
  EXPECT_EQ(get(108), u"Corss");
  EXPECT_EQ(get(285).find(u"layer:\n%s\n\nAre"), 36u);
}

TEST_F(FrameStrings, ChecksOfTheFourExports) {
  int32_t n = 0;
  // Zor_VecDlgGetString takes no buffer size, so the slots read successfully below, 0 and 288,
  // must hold at most 63 units and the terminator.
  char16_t buffer[64];
  struct Case {
    uint32_t index;
    bool null_pointer;
    int32_t expected;
  } cases[] = {
      {0, false, RC_SUCCESS},
      {288, false, RC_SUCCESS},
      {289, false, RC_INVALID_PARAMETER},
      {0xFFFFFFFFu, false, RC_INVALID_PARAMETER},
      {0, true, RC_INVALID_PARAMETER},
      {288, true, RC_INVALID_PARAMETER},
  };
  // Index 288 is the last valid slot and 289 the first refused one; a valid index does not excuse
  // a null pointer. Both getters must agree on every row.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " null " << c.null_pointer);
    EXPECT_EQ(Zor_VecDlgGetStringLen(c.index, c.null_pointer ? nullptr : &n), c.expected);
    EXPECT_EQ(Zor_VecDlgGetString(c.index, c.null_pointer ? nullptr : buffer), c.expected);
  }
  // Taken before the refused calls: an equal count afterwards shows that slot 0 kept its block and
  // that nothing was allocated for the rejected text.
  const uint32_t blocks = ik_debug_blocks();
  EXPECT_EQ(Zor_VecDlgSetString(289, u"x"), RC_INVALID_PARAMETER);
  EXPECT_EQ(Zor_VecDlgSetString(0, nullptr), RC_INVALID_PARAMETER);
  EXPECT_EQ(get(0), u"OK") << "a refused call changes nothing";
  EXPECT_EQ(ik_debug_blocks(), blocks);
}

TEST_F(FrameStrings, EachTextIsOneBlockOfItsExactSize) {
  const uint32_t blocks = ik_debug_blocks();
  const uint64_t bytes = ik_debug_bytes();
  // "OK" (3 units with the terminator) becomes "Accept" (7 units).
  ASSERT_EQ(Zor_VecDlgSetString(0, u"Accept"), RC_SUCCESS);
  EXPECT_EQ(get(0), u"Accept");
  EXPECT_EQ(ik_debug_blocks(), blocks);
  // The old 6 bytes go and 14 come, so the total grows by 8 while the number of blocks stays the
  // same.
  EXPECT_EQ(ik_debug_bytes(), bytes - 3 * 2 + 7 * 2);
  // An empty text is an empty slot: no block at all.
  ASSERT_EQ(Zor_VecDlgSetString(5, u""), RC_SUCCESS);
  EXPECT_EQ(get(5), u"");
  EXPECT_EQ(ik_debug_blocks(), blocks - 1);
  EXPECT_EQ(std::u16string(vecdlg::dialog_string(5)), u"");
  // Setting the same slot again replaces the block, it does not add one.
  ASSERT_EQ(Zor_VecDlgSetString(5, u"Turn"), RC_SUCCESS);
  // The first call gives slot 5 back the block that the empty text had released, the second swaps
  // it for a longer one; the count is therefore the starting one, not one or two above it.
  ASSERT_EQ(Zor_VecDlgSetString(5, u"Turn again"), RC_SUCCESS);
  EXPECT_EQ(ik_debug_blocks(), blocks);
  EXPECT_EQ(ik_debug_bad_frees(), 0u);
}

TEST_F(FrameStrings, LengthsAreUtf16Units) {
  // One character outside the basic plane is two units; a text of one such
  // character and a letter has length 3.
  ASSERT_EQ(Zor_VecDlgSetString(20, u"\U0001F600a"), RC_SUCCESS);
  int32_t n = 0;
  ASSERT_EQ(Zor_VecDlgGetStringLen(20, &n), RC_SUCCESS);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(get(20), u"\U0001F600a");
}

TEST_F(FrameStrings, FailedCopyEmptiesTheSlot) {
  const uint32_t blocks = ik_debug_blocks();
  // Makes the next allocation fail, which is the copy of the new text. The fault is used up by
  // that call, so the same text is accepted a few lines below without any reset.
  ik_debug_fail_nth(1);
  EXPECT_EQ(Zor_VecDlgSetString(3, u"Vorschau"), RC_NO_MEMORY);
  EXPECT_EQ(get(3), u"") << "the earlier text is gone, the slot is empty";
  // One block fewer: the old text was released and no new block took its place.
  EXPECT_EQ(ik_debug_blocks(), blocks - 1);
  EXPECT_EQ(Zor_VecDlgSetString(3, u"Vorschau"), RC_SUCCESS);
  EXPECT_EQ(get(3), u"Vorschau");
}

// The return value is the font a caller set earlier, never the default one: null stands for "none
// set", while dialog_font() turns that state into the fallback font.
TEST_F(FrameStrings, SetFontReturnsThePreviousCallersFont) {
  ZorLogFont lf = vecdlg::default_font_description();
  lf.weight = 700;
  ZorFont mine = gfx::create_font(lf);
  ASSERT_NE(mine, nullptr);
  ZorFont fallback = vecdlg::default_dialog_font();
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(vecdlg::dialog_font(), fallback);
  EXPECT_EQ(Zor_VecDlgSetFont(mine), nullptr) << "none the first time";
  EXPECT_EQ(vecdlg::dialog_font(), mine);
  EXPECT_EQ(Zor_VecDlgSetFont(mine), mine);
  EXPECT_EQ(Zor_VecDlgSetFont(nullptr), mine);
  EXPECT_EQ(vecdlg::dialog_font(), fallback) << "none returns to the default font";
  // The font belongs to the test. It is deleted only after the call with nullptr has withdrawn it,
  // so the library is not left with a deleted font.
  gfx::delete_font(mine);
}

TEST_F(FrameStrings, DefaultFontIsHelvAtEightPoints) {
  const ZorLogFont& lf = gfx::font_description(vecdlg::default_dialog_font());
  // 8 * 96 / 72 is 10.67, which rounds to 11.
  EXPECT_EQ(lf.height, -11) << "8 points at 96 pixels per inch";
  EXPECT_EQ(lf.width, 0);
  EXPECT_EQ(lf.weight, 400);
  EXPECT_EQ(lf.italic, 0);
  EXPECT_EQ(lf.charSet, 1);
  EXPECT_EQ(lf.outPrecision, 3);
  EXPECT_EQ(lf.clipPrecision, 2);
  EXPECT_EQ(lf.quality, 1);
  EXPECT_EQ(lf.pitchAndFamily, 0);
  EXPECT_EQ(std::u16string(lf.faceName), u"Helv");
  // The face maps to an installed sans-serif one: text can be measured.
  EXPECT_GT(gfx::font_metrics(vecdlg::default_dialog_font()).height, 0);
}

TEST_F(FrameStrings, ObjectAttributesDoesNothing) {
  // All zeros and eleven different values give the same answer, so no argument is checked.
  EXPECT_EQ(Zor_VecDlgObjectAttributes(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), RC_SUCCESS);
  EXPECT_EQ(Zor_VecDlgObjectAttributes(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11), RC_SUCCESS);
}

}  // namespace
