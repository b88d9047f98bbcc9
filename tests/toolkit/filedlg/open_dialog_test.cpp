// The "Open a File" dialog driven as a person does, with the records filled the
// way the dialog library fills them, over a real folder of image files.
#include <gtest/gtest.h>
#include <golden.h>
#include <zor/fd.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui_controls.h>
#include <zor/ui.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "images.h"
#include "list_rows.h"

namespace fs = std::filesystem;

namespace {

constexpr ZorColour kRed = ZOR_RGB(255, 0, 0), kBlue = ZOR_RGB(0, 0, 255);

// The caller's side: the two records, the name buffers and the remembered values
// kept between calls.
struct Caller {
  OpenImageRecord open{};
  LoadedImagesRecord loaded{};
  char16_t empty[1] = {0};
  // Goes both ways: it gives the dialog its starting folder and name, and receives the chosen
  // path.
  char16_t name[260] = {};
  char16_t second[260] = {};
  // Zero until a file has been loaded, then the one-based number of the type that was chosen.
  uint32_t filter_index = 0;
  uint32_t kept12 = 1;

  // Rebuilds both records from nothing, so only the name buffer, filter_index and kept12 carry
  // over from one call to the next. It clears loaded.entries without freeing them, so release()
  // must come first if the last call loaded something.
  void prepare() {
    std::memset(&loaded, 0, sizeof loaded);
    loaded.size = sizeof loaded;
    loaded.showPreview = kept12;
    loaded.options = 0x00200360;
    std::memset(&open, 0, sizeof open);
    open.size = sizeof open;
    open.filter = empty;
    open.filterIndex = filter_index;
    open.fileName = name;
    open.fileNameCapacity = 260;
    open.fileTitle = second;
    open.fileTitleCapacity = 0;  // the length of the text in it: none
    open.title = u"Open a File";
  }
  // The dialog runs inside fd_open_image, so the script for it has to be registered with
  // robot::expect_dialog beforehand. The remembered values are taken over only on FD_LOADED; after
  // a cancel or an error the next call starts from the earlier ones.
  int32_t run() {
    prepare();
    int32_t rc = fd_open_image(0, &open, &loaded);
    if (rc == FD_LOADED) {
      kept12 = loaded.showPreview;
      filter_index = open.filterIndex;
    }
    return rc;
  }
  // Releases what the dialog returned, entry by entry.
  void release() {
    for (uint32_t i = 0; i < loaded.count; ++i) {
      LoadedImageEntry& e = loaded.entries[i];
      // Each bitmap is a heap record that may own an image: ik_free_bitmap lets go of the image,
      // std::free of the record itself. Either pointer may be null, as alpha is for an opaque
      // picture.
      for (BitmapHandle* b : {e.image, e.alpha})
        if (b) {
          if (b->flags & IK_BITMAP_HAS_IMAGE) ik_free_bitmap(b);
          std::free(b);
        }
      std::free(e.description);
      std::free(e.comment);
    }
    std::free(loaded.entries);
    // Clearing the pointer and the count makes a second release() harmless, which matters because
    // TearDown calls it again after tests that have already done so.
    loaded.entries = nullptr;
    loaded.count = 0;
  }
  std::u16string chosen() const { return name; }
};

std::u16string u16(const fs::path& p) {
  return ui::to_u16(p.string());
}

// Each test gets its own folder of sample files, and the caller's name buffer points into it. A
// test registers a script that will drive the dialog, then opens the dialog through c_.run(),
// which returns once the script has closed it, and then checks the records. TearDown frees what
// was loaded and requires the kernel's block count to be back where it started.
class FdOpenDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    robot::start();
    robot::set_failure_listener([](const std::string& m) { ADD_FAILURE() << m; });
    // Taken before the test makes any bitmap, so that TearDown can compare against it.
    blocks_ = ik_debug_blocks();
    // The process id and test name keep tests that run at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() /
            ("zor_open_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    pics_ = root_ / "pictures";
    fs::create_directories(pics_ / "sub");
    fs::create_directories(pics_ / "Albums");
    auto q = testimg::quadrants(24, 12);
    testimg::write_file((pics_ / "q.png").string(),
                        testimg::png(q, testimg::PngKind::Rgb8, "four squares",
                                     /*utf8=*/true));  // comment in an iTXt chunk
    testimg::write_file((pics_ / "q.jpg").string(), testimg::jpeg(q));
    // The capitals check that types match whatever the case of the extension, and that sorting
    // ignores case.
    testimg::write_file((pics_ / "Q2.BMP").string(), testimg::bmp(q, {.bpp = 8}));
    // This file and the hidden one below are there to be left out of the list.
    testimg::write_file((pics_ / "notes.txt").string(), {'h', 'i'});
    testimg::write_file((pics_ / ".hidden.png").string(), testimg::png(q, testimg::PngKind::Rgb8));
    auto broken = testimg::png(q, testimg::PngKind::Rgb8);
    // Half a PNG keeps its extension and its opening bytes, so it is listed but cannot be decoded.
    broken.resize(broken.size() / 2);
    testimg::write_file((pics_ / "broken.png").string(), broken);
    testimg::write_file((pics_ / "sub" / "deep.bmp").string(),
                        testimg::bmp(testimg::quadrants(4, 4), {.bpp = 24}));
    // Start in the pictures folder, as if a file there had been chosen before.
    set_name(u16(pics_ / "none-yet.png"));
  }
  void TearDown() override {
    // Has to come before the block count, or images still held by the caller would count as leaks.
    c_.release();
    robot::set_failure_listener(nullptr);
    EXPECT_EQ(ik_debug_blocks(), blocks_) << "blocks leaked";
    std::error_code ec;
    // The error code overload does not throw, so a folder that cannot be removed does not fail the
    // test.
    fs::remove_all(root_, ec);
  }
  // Clears the whole buffer first, so a shorter name leaves no tail of the old one and is always
  // terminated. That needs s to be at most 259 units long; the copy counts bytes, two per unit.
  void set_name(std::u16string_view s) {
    std::memset(c_.name, 0, sizeof c_.name);
    std::memcpy(c_.name, s.data(), s.size() * 2);
  }
  // Keeps a picture for people to look at. Only the saving is checked; nothing is compared with
  // it.
  static void shot(ZorWnd dlg, const char* file) {
    auto dir = fs::path(ZOR_SOURCE_DIR) / "build" / "pictures";
    fs::create_directories(dir);
    EXPECT_TRUE(robot::screenshot(dlg, (dir / file).string()));
  }
  Caller c_;
  fs::path root_, pics_;
  uint32_t blocks_ = 0;
};

// The full sizes hold only with 4-byte pointers, so they are checked on 32-bit x86 alone. The
// offset is checked everywhere: 8 bytes and one pointer, which is 12 or 16.
TEST_F(FdOpenDialog, RecordLayoutOfTheDocumentedBuild) {
#if defined(__i386__)
  EXPECT_EQ(sizeof(OpenImageRecord), 76u);
  EXPECT_EQ(sizeof(LoadedImagesRecord), 40u);
  EXPECT_EQ(sizeof(LoadedImageEntry), 572u);
#endif
  EXPECT_EQ(offsetof(LoadedImagesRecord, showPreview), 8 + sizeof(void*));
}

TEST_F(FdOpenDialog, ChoosingAFileLoadsItAndReportsItInTheRecords) {
  robot::expect_dialog(u"Open a File", [this](ZorWnd dlg) {
    // The dialog shows the resolved path, so the expected one is made canonical too; the temporary
    // folder may be reached through a symbolic link.
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(fs::canonical(pics_)));
    // The file does not exist, yet its folder is opened and its name is offered.
    EXPECT_EQ(robot::text(dlg, FD_ID_NAME), u"none-yet.png");
    // Folders first, then the image files, by name; no hidden or other files.
    std::vector<std::u16string> want = {u"[..]",  u"[Albums]", u"[sub]", u"broken.png",
                                        u"q.jpg", u"q.png",    u"Q2.BMP"};
    // Q2.BMP comes after q.png because case is ignored and a dot sorts before the digit 2.
    EXPECT_EQ(robot::items(dlg, FD_ID_LIST), want);
    EXPECT_EQ(robot::selected_text(dlg, FD_ID_TYPE), u"Image files (*.png;*.jpg;*.jpeg;*.bmp)");
    EXPECT_TRUE(robot::checked(dlg, FD_ID_PREVIEW));
    robot::choose_item(dlg, FD_ID_LIST, u"q.png");
    EXPECT_EQ(robot::text(dlg, FD_ID_NAME), u"q.png");
    EXPECT_EQ(robot::text(dlg, FD_ID_INFO), u"PNG, 24 x 12, 8-bit RGB");
    // The preview: the picture fitted to the frame, keeping its shape.
    expect_matches_golden(robot::picture(robot::control(dlg, FD_ID_PICTURE)),
                          std::string(ZOR_TEST_DATA) + "/golden/open_preview.png");
    shot(dlg, "open_dialog.png");
    robot::click(dlg, FD_ID_OPEN);
  });
  ASSERT_EQ(c_.run(), FD_LOADED);
  EXPECT_EQ(c_.chosen(), u16(fs::canonical(pics_) / "q.png"));
  // The index is one-based and is filled in even though the caller passed 0.
  EXPECT_EQ(c_.open.filterIndex, 1u);
  // Offsets count from the start of the path: the name begins 5 units before the end (q.png) and
  // the extension 3, just past the dot.
  EXPECT_EQ(c_.open.nameOffset, c_.chosen().size() - 5);
  EXPECT_EQ(c_.open.extensionOffset, c_.chosen().size() - 3);
  EXPECT_EQ(c_.second[0], 0) << "a buffer of capacity 0 is never written";
  EXPECT_EQ(c_.loaded.showPreview, 1u);
  ASSERT_EQ(c_.loaded.count, 1u);
  const LoadedImageEntry& e = c_.loaded.entries[0];
  EXPECT_EQ(e.format, uint32_t(FD_FORMAT_PNG));
  EXPECT_EQ(std::u16string(e.path), c_.chosen());
  // The entry is packed: its fields are read into locals, not bound to references.
  BitmapHandle* image = e.image;
  BitmapHandle* alpha = e.alpha;
  const char16_t* comment = e.comment;
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(alpha, nullptr);
  EXPECT_EQ(std::u16string(comment), u"four squares");
  EXPECT_EQ(image->width, 24);
  EXPECT_EQ(image->height, 12);
  EXPECT_EQ(ik_get_pixel(image, 0, 0), kRed);
  // The arguments are row, then column, so this is the bottom-left square. With the two swapped it
  // would read column 11 of the top row, which is still red.
  EXPECT_EQ(ik_get_pixel(image, 11, 0), kBlue);

  // What the library then does: copy the first image into its own record.
  BitmapHandle mine{};
  // The copy has pixels of its own, so it must stay readable after release() and needs its own
  // ik_free_bitmap, or the count in TearDown would be off.
  ASSERT_EQ(ik_copy_bitmap(&mine, image, 164), IK_OK);
  c_.release();
  EXPECT_EQ(ik_get_pixel(&mine, 0, 0), kRed);
  ik_free_bitmap(&mine);
}

TEST_F(FdOpenDialog, ReopeningOffersTheLastNameAndCancelChangesNothing) {
  robot::expect_dialog(u"Open a File", [](ZorWnd dlg) {
    robot::choose_item(dlg, FD_ID_TYPE, u"Bitmaps (*.bmp)");
    double_click_row(dlg, 3);  // [..], [Albums], [sub], Q2.BMP
  });
  ASSERT_EQ(c_.run(), FD_LOADED);
  // Bitmaps is the fourth type in the dialog's own list.
  EXPECT_EQ(c_.filter_index, 4u);
  // The next run() clears the record, so the entries have to be freed before it.
  c_.release();
  std::u16string last = c_.chosen();
  EXPECT_EQ(last, u16(fs::canonical(pics_) / "Q2.BMP"));

  robot::expect_dialog(u"Open a File", [this](ZorWnd dlg) {
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(fs::canonical(pics_)));
    EXPECT_EQ(robot::text(dlg, FD_ID_NAME), u"Q2.BMP");
    EXPECT_EQ(robot::selected_text(dlg, FD_ID_TYPE), u"Bitmaps (*.bmp)");
    EXPECT_EQ(robot::selected_text(dlg, FD_ID_LIST), u"Q2.BMP");
    robot::click(dlg, FD_ID_PREVIEW);  // a change that Cancel must not keep
    // A second change to be dropped: the type goes back to the first one, while the caller must
    // still see 4.
    robot::choose_item(dlg, FD_ID_TYPE, 0);
    robot::click(dlg, FD_ID_CANCEL);
  });
  Caller before = c_;
  EXPECT_EQ(c_.run(), FD_CANCELLED);
  EXPECT_EQ(c_.chosen(), last);
  // This is the 4 that prepare() put in from the earlier call, left as it was by the cancelled
  // dialog.
  EXPECT_EQ(c_.open.filterIndex, 4u);
  EXPECT_EQ(c_.loaded.showPreview, 1u);
  EXPECT_TRUE(c_.loaded.entries == nullptr);
  EXPECT_EQ(c_.loaded.count, 0u);
  (void)before;

  // Escape has to end the dialog with the same result as the Cancel button.
  robot::expect_dialog(u"Open a File", [](ZorWnd) { robot::escape(); });
  EXPECT_EQ(c_.run(), FD_CANCELLED);
}

TEST_F(FdOpenDialog, FoldersAreWalkedWithTheListTheUpButtonAndTypedNames) {
  robot::expect_dialog(u"Open a File", [this](ZorWnd dlg) {
    double_click_row(dlg, 2);  // [sub]
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(fs::canonical(pics_ / "sub")));
    EXPECT_EQ(robot::items(dlg, FD_ID_LIST), (std::vector<std::u16string>{u"[..]", u"deep.bmp"}));
    robot::click(dlg, FD_ID_UP);
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(fs::canonical(pics_)));
    robot::click(dlg, FD_ID_UP);
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(fs::canonical(root_)));
    // A typed folder opens it; a typed wildcard filters the list.
    robot::set_edit_text(dlg, FD_ID_NAME, u"pictures");
    robot::enter();
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(fs::canonical(pics_)));
    robot::set_edit_text(dlg, FD_ID_NAME, u"*.jpg");
    robot::enter();
    // A typed pattern filters the files only; the folders stay in the list.
    EXPECT_EQ(robot::items(dlg, FD_ID_LIST),
              (std::vector<std::u16string>{u"[..]", u"[Albums]", u"[sub]", u"q.jpg"}));
    // A relative path from here.
    robot::set_edit_text(dlg, FD_ID_NAME, u"sub/deep.bmp");
    // The path is resolved against the folder shown, and the file opens although the list is still
    // limited to *.jpg.
    robot::enter();
  });
  ASSERT_EQ(c_.run(), FD_LOADED);
  EXPECT_EQ(c_.chosen(), u16(fs::canonical(pics_ / "sub" / "deep.bmp")));
  ASSERT_EQ(c_.loaded.count, 1u);
  EXPECT_EQ(c_.loaded.entries[0].format, uint32_t(FD_FORMAT_BMP));
  BitmapHandle* deep = c_.loaded.entries[0].image;
  EXPECT_EQ(deep->width, 4);
}

TEST_F(FdOpenDialog, EnterInTheListActsOnTheSelection) {
  robot::expect_dialog(u"Open a File", [this](ZorWnd dlg) {
    robot::focus(dlg, FD_ID_LIST);
    // The offered name matches no row, so nothing is selected yet and the first Down lands on the
    // top row.
    robot::key(ui::kKeyDown);  // [..]
    robot::enter();
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(fs::canonical(root_)));
    // Enter on a folder must move into it and leave the dialog open.
    EXPECT_EQ(robot::active_dialog(), dlg);
    robot::focus(dlg, FD_ID_LIST);
    // Here pictures is the only folder in root_, so the second press reaches it: the first selects
    // [..].
    robot::key(ui::kKeyDown);
    robot::key(ui::kKeyDown);  // [pictures]
    EXPECT_EQ(robot::selected_text(dlg, FD_ID_LIST), u"[pictures]");
    robot::enter();
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(fs::canonical(pics_)));
    robot::focus(dlg, FD_ID_LIST);
    // Files come after folders and Q2.BMP sorts last, so End selects it.
    robot::key(ui::kKeyEnd);  // Q2.BMP
    robot::enter();
  });
  ASSERT_EQ(c_.run(), FD_LOADED);
  EXPECT_EQ(c_.chosen(), u16(fs::canonical(pics_) / "Q2.BMP"));
}

TEST_F(FdOpenDialog, AListedFileOpensWhateverCharactersItsNameHolds) {
  // Names may hold wildcard characters and edge spaces; picked from the list they
  // name that file, not a pattern or a trimmed name.
  fs::path d = root_ / "odd";
  fs::create_directories(d);
#ifdef _WIN32
  // Windows names cannot hold the wildcards themselves.
  const char* names[] = {" spaced .png", "star+.png", "what#.png"};
#else
  const char* names[] = {" spaced .png", "star*.png", "what?.png"};
#endif
  // The names are given in the order in which the list sorts them, so row r of the list is names[r
  // - 1], with [..] as row 0.
  for (const char* n : names)
    testimg::write_file((d / n).string(),
                        testimg::png(testimg::quadrants(2, 2), testimg::PngKind::Rgb8));
  for (int row = 1; row <= 3; ++row) {
    // The closing slash leaves the file name empty, so the dialog opens in the folder with nothing
    // selected. The name is set again each time because the last run stored its chosen path there.
    set_name(u16(d) + u"/");
    robot::expect_dialog(u"Open a File", [row](ZorWnd dlg) {
      ASSERT_EQ(robot::items(dlg, FD_ID_LIST).size(), 4u);
      // The middle row is opened with the mouse and the others from the keyboard, so both ways
      // meet an unusual name.
      if (row == 2) {
        double_click_row(dlg, row);
      } else {
        robot::focus(dlg, FD_ID_LIST);
        // The first press selects row 0, so reaching a row takes one press more than its number:
        // row 3 needs four.
        for (int k = 0; k <= row; ++k) robot::key(ui::kKeyDown);
        robot::enter();
      }
    });
    ASSERT_EQ(c_.run(), FD_LOADED) << row;
    EXPECT_EQ(c_.chosen(), u16(fs::canonical(d) / names[row - 1]));
    c_.release();
  }
}

TEST_F(FdOpenDialog, NamesAreOrderedAsPeopleCount) {
  fs::path d = root_ / "shots";
  fs::create_directories(d);
  for (const char* n : {"img10.png", "img9.png", "IMG2.png", "img010b.png", "img1.png"})
    testimg::write_file((d / n).string(),
                        testimg::png(testimg::quadrants(2, 2), testimg::PngKind::Rgb8));
  set_name(u16(d) + u"/");
  robot::expect_dialog(u"Open a File", [](ZorWnd dlg) {
    // Digits compare as numbers and case is ignored, giving 1, 2, 9, 10, 10. Leading zeros do not
    // count, so img10.png and img010b.png tie on 10 and the dot then sorts before the b. Comparing
    // plain characters would put img010b.png first.
    EXPECT_EQ(robot::items(dlg, FD_ID_LIST),
              (std::vector<std::u16string>{u"[..]", u"img1.png", u"IMG2.png", u"img9.png",
                                           u"img10.png", u"img010b.png"}));
    robot::click(dlg, FD_ID_CANCEL);
  });
  EXPECT_EQ(c_.run(), FD_CANCELLED);
}

TEST_F(FdOpenDialog, ALargePhotoIsPreviewedSmallAndOpenedWhole) {
  fs::create_directories(root_ / "photos");
  testimg::write_file((root_ / "photos" / "big.jpg").string(),
                      testimg::jpeg(testimg::quadrants(1024, 512)));
  set_name(u16(root_ / "photos" / "big.jpg"));
  robot::expect_dialog(u"Open a File", [](ZorWnd dlg) {
    EXPECT_EQ(robot::text(dlg, FD_ID_INFO), u"JPEG, 1024 x 512, colour");
    gfx::Surface p = robot::picture(robot::control(dlg, FD_ID_PICTURE));
    // Red over blue on the left, fitted to the frame's width.
    auto near_red = [](ZorColour c) { return ZOR_RED(c) > 200 && ZOR_GREEN(c) < 60; };
    // The picture is twice as wide as high, so in the frame it may have empty bands above and
    // below. A point just above the middle is inside the picture and in its top half, and a
    // quarter of the width is well inside the left half. The colour is only near red because of
    // JPEG loss and scaling.
    EXPECT_TRUE(near_red(p.pixel(p.width() / 4, p.height() / 2 - 5)));
    robot::enter();
  });
  ASSERT_EQ(c_.run(), FD_LOADED);
  BitmapHandle* image = c_.loaded.entries[0].image;
  // The reduced size used for the preview must not reach the image that is returned.
  EXPECT_EQ(image->width, 1024);
  EXPECT_EQ(image->height, 512);
}

TEST_F(FdOpenDialog, ATransparentImageComesWithItsAlpha) {
  fs::create_directories(root_ / "alpha");
  auto p = testimg::quadrants(4, 2);
  // Fully transparent, but with red still stored beneath. If the alpha were merely dropped, the
  // loaded pixel would be red instead of white.
  p.rgba[0] = 0x00FF0000;
  testimg::write_file((root_ / "alpha" / "t.png").string(),
                      testimg::png(p, testimg::PngKind::Rgba8));
  set_name(u16(root_ / "alpha" / "t.png"));  // the name offered: Open takes it
  robot::expect_dialog(u"Open a File", [](ZorWnd dlg) {
    EXPECT_EQ(robot::text(dlg, FD_ID_NAME), u"t.png");
    EXPECT_EQ(robot::selected_text(dlg, FD_ID_LIST), u"t.png");
    robot::enter();
  });
  ASSERT_EQ(c_.run(), FD_LOADED);
  ASSERT_EQ(c_.loaded.count, 1u);
  const LoadedImageEntry& e = c_.loaded.entries[0];
  BitmapHandle* image = e.image;
  BitmapHandle* alpha = e.alpha;
  const char16_t* description = e.description;
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(ik_get_pixel(alpha, 0, 0), 0u);
  // The other pixels are opaque, which the alpha bitmap shows as white; black stands for
  // transparent.
  EXPECT_EQ(ik_get_pixel(alpha, 0, 1), ZOR_RGB(255, 255, 255));
  EXPECT_EQ(ik_get_pixel(image, 0, 0), ZOR_RGB(255, 255, 255));  // over white
  EXPECT_EQ(std::u16string(description), u"PNG, 4 x 2, 8-bit RGB and alpha");
  EXPECT_EQ(e.width, 4);
  EXPECT_GT(e.fileBytes, 0u);
  // The library's own release is used here in place of Caller::release(), so both ways of giving
  // the images back are covered.
  fd_release_images(&c_.loaded);  // TearDown counts the blocks
}

TEST_F(FdOpenDialog, AMissingNameIsToldAndTheDialogStays) {
  robot::expect_dialog(u"Open a File", [](ZorWnd dlg) {
    // Registered before Open is pressed, because the message box comes up during that click.
    robot::expect_dialog(ui::kMessageBoxTemplateId, [](ZorWnd box) {
      EXPECT_EQ(robot::caption(box), u"Open a File");
      std::u16string t = robot::text(box, ui::kMessageBoxTextId);
      EXPECT_NE(t.find(u"nothere.png"), std::u16string::npos);
      EXPECT_NE(t.find(u"File not found."), std::u16string::npos);
      robot::click(box, ui::kIdOk);
    });
    robot::set_edit_text(dlg, FD_ID_NAME, u"nothere.png");
    robot::click(dlg, FD_ID_OPEN);
    // Once the box is closed the dialog must be in front again, with the focus in the name field
    // ready for a correction.
    EXPECT_EQ(robot::active_dialog(), dlg);
    EXPECT_EQ(robot::focus_id(), uint32_t(FD_ID_NAME));
    // An empty name is answered with a beep.
    robot::set_edit_text(dlg, FD_ID_NAME, u"");
    // The counter is compared with its earlier value, so beeps from before this step do not
    // matter.
    int beeps = robot::beeps();
    robot::click(dlg, FD_ID_OPEN);
    EXPECT_EQ(robot::beeps(), beeps + 1);
    robot::click(dlg, FD_ID_CANCEL);
  });
  EXPECT_EQ(c_.run(), FD_CANCELLED);
}

TEST_F(FdOpenDialog, AFileThatCannotBeReadGivesItsCodeAndNothingElse) {
  for (const char16_t* file : {u"broken.png"}) {
    robot::expect_dialog(u"Open a File", [file](ZorWnd dlg) {
      robot::choose_item(dlg, FD_ID_LIST, std::u16string_view(file));
      EXPECT_EQ(robot::text(dlg, FD_ID_INFO), u"Not an image that can be read");
      robot::click(dlg, FD_ID_OPEN);
    });
    // Still the name from SetUp. A failed load must not replace it with the path of the file that
    // was picked.
    std::u16string before = c_.chosen();
    // The dialog closes and hands its error code to the caller, with no entries to free.
    EXPECT_EQ(c_.run(), FD_ERR_FORMAT);
    EXPECT_TRUE(c_.loaded.entries == nullptr);
    EXPECT_EQ(c_.loaded.count, 0u);
    EXPECT_EQ(c_.chosen(), before);
  }
  // A text file typed by name (the list does not show it).
  robot::expect_dialog(u"Open a File", [](ZorWnd dlg) {
    robot::set_edit_text(dlg, FD_ID_NAME, u"notes.txt");
    robot::enter();
  });
  EXPECT_EQ(c_.run(), FD_ERR_FORMAT);
}

TEST_F(FdOpenDialog, CallersOwnTypesAndBadRecords) {
  // The dialog is called directly in this test, since run() would call prepare() again and wipe
  // the caller's own filter.
  c_.prepare();
  // Pairs of label and pattern, each ended by a zero. The literal's own terminator adds the extra
  // zero that ends the list.
  const char16_t types[] = u"Only JPEG\0*.jpg\0Everything\0*\0";
  c_.open.filter = types;
  // One-based, so 2 preselects Everything. The script then picks item 0, counted from zero, and
  // the record reports it as 1.
  c_.open.filterIndex = 2;
  robot::expect_dialog(u"Open a File", [](ZorWnd dlg) {
    EXPECT_EQ(robot::items(dlg, FD_ID_TYPE),
              (std::vector<std::u16string>{u"Only JPEG", u"Everything"}));
    EXPECT_EQ(robot::selected_text(dlg, FD_ID_TYPE), u"Everything");
    auto items = robot::items(dlg, FD_ID_LIST);
    // The pattern * lists files of every kind, so the text file that the image types leave out
    // appears.
    EXPECT_NE(std::find(items.begin(), items.end(), u"notes.txt"), items.end());
    robot::choose_item(dlg, FD_ID_TYPE, 0);
    robot::choose_item(dlg, FD_ID_LIST, u"q.jpg");
    robot::click(dlg, FD_ID_OPEN);
  });
  ASSERT_EQ(fd_open_image(0, &c_.open, &c_.loaded), FD_LOADED);
  EXPECT_EQ(c_.open.filterIndex, 1u);
  ASSERT_EQ(c_.loaded.count, 1u);
  EXPECT_EQ(c_.loaded.entries[0].format, uint32_t(FD_FORMAT_JPEG));
  fd_release_images(&c_.loaded);
  EXPECT_TRUE(c_.loaded.entries == nullptr);

  // From here on one thing is wrong at a time. prepare() restores good records in between, so each
  // refusal can come only from the argument or size just spoiled.
  c_.prepare();
  EXPECT_EQ(fd_open_image(0, nullptr, &c_.loaded), FD_ERR_INVALID_PARAMETER);
  EXPECT_EQ(fd_open_image(0, &c_.open, nullptr), FD_ERR_INVALID_PARAMETER);
  c_.open.size = 75;
  EXPECT_EQ(fd_open_image(0, &c_.open, &c_.loaded), FD_ERR_INVALID_PARAMETER);
  c_.prepare();
  c_.loaded.size = 0;
  EXPECT_EQ(fd_open_image(0, &c_.open, &c_.loaded), FD_ERR_INVALID_PARAMETER);
  // Bad records have to be refused before a window is opened, and no script is waiting here to
  // close one.
  EXPECT_TRUE(robot::open_dialogs().empty());
}

}  // namespace
