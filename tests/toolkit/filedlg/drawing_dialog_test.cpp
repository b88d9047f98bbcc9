// The drawing dialog (fd_choose_drawing) driven as a person does, over a real
// folder with drawings the vector kernel saved: Open finds an existing drawing,
// Save a name to write, asking before it replaces a file; the record carries the
// chosen path back.
#include <gtest/gtest.h>
#include <zor/fd.h>
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vk.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "list_rows.h"

namespace fs = std::filesystem;

namespace {

std::u16string u16(const fs::path& p) {
  return ui::to_u16(p.string());
}

void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A drawing file's header: "ZVKD", version, payload length (little-endian).
std::string header(uint32_t version, uint64_t payload) {
  std::string h = "ZVKD";
  for (int i = 0; i < 4; ++i) h.push_back(char(version >> (8 * i)));
  for (int i = 0; i < 8; ++i) h.push_back(char(payload >> (8 * i)));
  return h;
}

// Colours of the dialog's preview picture.
size_t picture_colours(ZorWnd dlg) {
  const gfx::Surface p = robot::picture(robot::control(dlg, FD_ID_PICTURE));
  std::set<uint32_t> colours;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) colours.insert(p.row(y)[x] & 0xFFFFFF);
  return colours.size();
}

class FdDrawingDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    robot::start();
    robot::set_failure_listener([](const std::string& m) { ADD_FAILURE() << m; });
    blocks_ = ik_debug_blocks();
    root_ = fs::path(::testing::TempDir()) /
            ("zor_drawings_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    dir_ = fs::weakly_canonical(root_) / "drawings";
    fs::create_directories(dir_ / "plans");
    DrawingHandle d;
    ASSERT_EQ(vk_init_drawing(&d), RC_SUCCESS);
    ASSERT_EQ(vk_make_sample_drawing(&d, 0), RC_SUCCESS);
    for (const char* n : {"sample.zvk", "Second.ZVK", "plans/inner.zvk"})
      ASSERT_EQ(vk_save_drawing(&d, (dir_ / n).string().c_str()), RC_SUCCESS);
    vk_free_drawing(&d);
    write_bytes(dir_ / "notes.txt", "hello");
    write_bytes(dir_ / "renamed.zvk", "a text file, not a drawing");
    write_bytes(dir_ / "cut.zvk", header(1, 5000) + "short");
    write_bytes(dir_ / "future.zvk", header(VK_FILE_VERSION + 1, 0) + "crc!");
    offer(u16(dir_ / "sample.zvk"));
  }
  void TearDown() override {
    robot::set_failure_listener(nullptr);
    EXPECT_EQ(ik_debug_blocks(), blocks_) << "blocks leaked";
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The name the next call offers.
  void offer(std::u16string_view s) {
    std::memset(name_, 0, sizeof name_);
    std::memcpy(name_, s.data(), s.size() * 2);
  }
  OpenImageRecord record() {
    OpenImageRecord r{};
    r.size = sizeof r;
    r.fileName = name_;
    r.fileNameCapacity = 260;
    r.fileTitle = title_;
    r.fileTitleCapacity = 260;
    return r;
  }
  int32_t run(uint32_t mode) {
    rec_ = record();
    return fd_choose_drawing(0, &rec_, mode);
  }
  std::u16string chosen() const { return name_; }
  static void shot(ZorWnd dlg, const char* file) {
    auto dir = fs::path(ZOR_SOURCE_DIR) / "build" / "pictures";
    fs::create_directories(dir);
    EXPECT_TRUE(robot::screenshot(dlg, (dir / file).string()));
  }

  fs::path root_, dir_;
  char16_t name_[260] = {};
  char16_t title_[260] = {};
  OpenImageRecord rec_{};
  uint32_t blocks_ = 0;
};

TEST_F(FdDrawingDialog, OpenListsDrawingsTellsWhatEachIsAndHandsBackThePath) {
  robot::expect_dialog(u"Open Drawing", [this](ZorWnd dlg) {
    EXPECT_EQ(ui::dialog_template_id(dlg), uint32_t(FD_DRAWING_TEMPLATE_ID));
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(dir_));
    EXPECT_EQ(robot::text(dlg, FD_ID_OPEN), u"&Open");
    EXPECT_EQ(ui::get_dlg_item(dlg, FD_ID_PREVIEW), 0u) << "no preview of drawings";
    EXPECT_EQ(robot::items(dlg, FD_ID_TYPE),
              (std::vector<std::u16string>{u"Drawings (*.zvk)", u"All files (*.*)"}));
    // Folders, then the drawing files, whatever the case of their extension.
    EXPECT_EQ(robot::items(dlg, FD_ID_LIST),
              (std::vector<std::u16string>{u"[..]", u"[plans]", u"cut.zvk", u"future.zvk",
                                           u"renamed.zvk", u"sample.zvk", u"Second.ZVK"}));
    // The offered file is selected and described; each row tells what it is.
    EXPECT_EQ(robot::selected_text(dlg, FD_ID_LIST), u"sample.zvk");
    EXPECT_EQ(robot::text(dlg, FD_ID_INFO).substr(0, 8), u"Drawing\n");
    EXPECT_GT(picture_colours(dlg), 8u) << "the drawing is painted";
    struct Row {
      const char16_t* name;
      const char16_t* info;
    };
    for (const Row& r :
         {Row{u"renamed.zvk", u"Not a drawing file"}, Row{u"cut.zvk", u"A damaged drawing file"},
          Row{u"future.zvk", u"A drawing of a newer version (2)"}}) {
      robot::choose_item(dlg, FD_ID_LIST, std::u16string_view(r.name));
      EXPECT_EQ(robot::text(dlg, FD_ID_NAME), r.name);
      EXPECT_EQ(robot::text(dlg, FD_ID_INFO), r.info);
      EXPECT_LE(picture_colours(dlg), 4u) << "nothing to paint";
    }
    robot::choose_item(dlg, FD_ID_TYPE, 1);
    auto all = robot::items(dlg, FD_ID_LIST);
    EXPECT_NE(std::find(all.begin(), all.end(), u"notes.txt"), all.end());
    robot::choose_item(dlg, FD_ID_LIST, u"Second.ZVK");
    shot(dlg, "open_drawing.png");
    robot::click(dlg, FD_ID_OPEN);
  });
  ASSERT_EQ(run(FD_MODE_OPEN), FD_CHOSEN);
  EXPECT_EQ(chosen(), u16(dir_ / "Second.ZVK"));
  EXPECT_EQ(std::u16string(title_), u"Second.ZVK");
  EXPECT_EQ(rec_.nameOffset, chosen().size() - 10);
  EXPECT_EQ(rec_.extensionOffset, chosen().size() - 3);
  EXPECT_EQ(rec_.filterIndex, 2u);

  // The path opens as a drawing.
  DrawingHandle d;
  ASSERT_EQ(vk_init_drawing(&d), RC_SUCCESS);
  EXPECT_EQ(vk_load_drawing(&d, ui::to_utf8(chosen()).c_str()), RC_SUCCESS);
  vk_free_drawing(&d);

  // The next call starts where the person left, with the type they chose.
  offer(u"");
  robot::expect_dialog(u"Open Drawing", [this](ZorWnd dlg) {
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(dir_));
    EXPECT_EQ(robot::selected_text(dlg, FD_ID_TYPE), u"Drawings (*.zvk)");
    robot::click(dlg, FD_ID_CANCEL);
  });
  EXPECT_EQ(run(FD_MODE_OPEN), FD_CANCELLED);
}

// Folders are walked by the list, Up and typed names; a name without its
// extension finds the drawing; a missing file is told and the dialog stays;
// Cancel leaves the record as it was.
TEST_F(FdDrawingDialog, OpenWalksFoldersFindsTypedNamesAndRefusesMissingOnes) {
  robot::expect_dialog(u"Open Drawing", [this](ZorWnd dlg) {
    double_click_row(dlg, 1);  // [plans]
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(dir_ / "plans"));
    EXPECT_EQ(robot::items(dlg, FD_ID_LIST), (std::vector<std::u16string>{u"[..]", u"inner.zvk"}));
    robot::click(dlg, FD_ID_UP);
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(dir_));
    robot::expect_dialog(ui::kMessageBoxTemplateId, [](ZorWnd box) {
      EXPECT_EQ(robot::caption(box), u"Open Drawing");
      EXPECT_NE(robot::text(box, ui::kMessageBoxTextId).find(u"nowhere\nFile not found."),
                std::u16string::npos);
      robot::click(box, ui::kIdOk);
    });
    robot::set_edit_text(dlg, FD_ID_NAME, u"nowhere");
    robot::enter();
    EXPECT_EQ(robot::active_dialog(), dlg);
    EXPECT_EQ(robot::focus_id(), uint32_t(FD_ID_NAME));
    robot::set_edit_text(dlg, FD_ID_NAME, u"plans/inner");
    robot::enter();
  });
  ASSERT_EQ(run(FD_MODE_OPEN), FD_CHOSEN);
  EXPECT_EQ(chosen(), u16(dir_ / "plans" / "inner.zvk"));

  const std::u16string before = chosen(), title_before = title_;
  robot::expect_dialog(u"Open Drawing", [](ZorWnd dlg) {
    robot::choose_item(dlg, FD_ID_TYPE, 1);
    robot::choose_item(dlg, FD_ID_LIST, u"[..]");
    robot::escape();
  });
  OpenImageRecord r = record();
  r.filterIndex = 1;
  ASSERT_EQ(fd_choose_drawing(0, &r, FD_MODE_OPEN), FD_CANCELLED);
  EXPECT_EQ(chosen(), before);
  EXPECT_EQ(r.filterIndex, 1u);
  EXPECT_EQ(r.nameOffset, 0u);
  EXPECT_EQ(std::u16string(title_), title_before);
}

// Save: a new name gets the drawing extension; an existing file is replaced only
// after Yes (No keeps the dialog open on the name); a folder that does not exist
// is told.
TEST_F(FdDrawingDialog, SaveAddsTheExtensionAndAsksBeforeReplacing) {
  offer(u16(dir_ / "drawing.zvk"));
  robot::expect_dialog(u"Save Drawing", [this](ZorWnd dlg) {
    EXPECT_EQ(ui::dialog_template_id(dlg), uint32_t(FD_DRAWING_TEMPLATE_ID));
    EXPECT_EQ(robot::text(dlg, FD_ID_SAVE), u"&Save");
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(dir_));
    EXPECT_EQ(robot::text(dlg, FD_ID_NAME), u"drawing.zvk");
    EXPECT_EQ(robot::focus_id(), uint32_t(FD_ID_NAME));
    shot(dlg, "save_drawing.png");
    robot::set_edit_text(dlg, FD_ID_NAME, u"new plan");
    robot::enter();
  });
  ASSERT_EQ(run(FD_MODE_SAVE), FD_CHOSEN);
  EXPECT_EQ(chosen(), u16(dir_ / "new plan.zvk"));
  EXPECT_FALSE(fs::exists(dir_ / "new plan.zvk")) << "the dialog writes nothing";

  // An existing file, picked from the list: No stays, Yes chooses it.
  int asked = 0;
  std::u16string question;
  robot::expect_dialog(u"Save Drawing", [&](ZorWnd dlg) {
    robot::expect_dialog(ui::kMessageBoxTemplateId, [&](ZorWnd box) {
      ++asked;
      question = robot::text(box, ui::kMessageBoxTextId);
      EXPECT_TRUE(robot::visible(box, ui::kIdYes));
      robot::click(box, ui::kIdNo);
    });
    robot::choose_item(dlg, FD_ID_LIST, u"sample.zvk");
    robot::click(dlg, FD_ID_SAVE);
    EXPECT_EQ(robot::active_dialog(), dlg);
    EXPECT_EQ(robot::focus_id(), uint32_t(FD_ID_NAME));
    // Typed without its extension, the same file is asked about again.
    robot::expect_dialog(ui::kMessageBoxTemplateId, [&](ZorWnd box) {
      ++asked;
      robot::click(box, ui::kIdYes);
    });
    robot::set_edit_text(dlg, FD_ID_NAME, u"sample");
    robot::enter();
  });
  ASSERT_EQ(run(FD_MODE_SAVE), FD_CHOSEN);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(question, u"sample.zvk already exists.\nDo you want to replace it?");
  EXPECT_EQ(chosen(), u16(dir_ / "sample.zvk"));

  robot::expect_dialog(u"Save Drawing", [this](ZorWnd dlg) {
    robot::expect_dialog(ui::kMessageBoxTemplateId, [](ZorWnd box) {
      EXPECT_NE(robot::text(box, ui::kMessageBoxTextId).find(u"The folder does not exist."),
                std::u16string::npos);
      robot::click(box, ui::kIdOk);
    });
    robot::set_edit_text(dlg, FD_ID_NAME, u"missing/x.zvk");
    robot::enter();
    EXPECT_EQ(robot::active_dialog(), dlg);
    // A folder's name opens the folder; the name typed there is saved in it.
    robot::set_edit_text(dlg, FD_ID_NAME, u"plans");
    robot::enter();
    EXPECT_EQ(robot::text(dlg, FD_ID_FOLDER), u16(dir_ / "plans"));
    robot::set_edit_text(dlg, FD_ID_NAME, u"copy.v2");
    robot::enter();
  });
  ASSERT_EQ(run(FD_MODE_SAVE), FD_CHOSEN);
  EXPECT_EQ(chosen(), u16(dir_ / "plans" / "copy.v2")) << "a name with an extension keeps it";
}

// The caller's extension and caption; records that cannot be used are refused
// before anything shows; a path longer than the caller's buffer is not chosen.
TEST_F(FdDrawingDialog, CallersChoicesAndBadRecords) {
  OpenImageRecord r = record();
  r.title = u"Export";
  r.defaultExtension = u".bak";
  robot::expect_dialog(u"Export", [](ZorWnd dlg) {
    robot::set_edit_text(dlg, FD_ID_NAME, u"backup");
    robot::enter();
  });
  ASSERT_EQ(fd_choose_drawing(0, &r, FD_MODE_SAVE), FD_CHOSEN);
  EXPECT_EQ(chosen(), u16(dir_ / "backup.bak"));

  offer(u"");
  const std::u16string folder = u16(dir_);
  r = record();
  r.initialFolder = folder.c_str();
  r.fileNameCapacity = uint32_t(folder.size() + 3);  // the folder fits, a file in it not
  robot::expect_dialog(u"Open Drawing", [](ZorWnd dlg) {
    robot::expect_dialog(ui::kMessageBoxTemplateId, [](ZorWnd box) {
      EXPECT_NE(robot::text(box, ui::kMessageBoxTextId).find(u"too long"), std::u16string::npos);
      robot::click(box, ui::kIdOk);
    });
    robot::set_edit_text(dlg, FD_ID_NAME, u"sample.zvk");
    robot::enter();
    EXPECT_EQ(robot::active_dialog(), dlg);
    robot::click(dlg, FD_ID_CANCEL);
  });
  EXPECT_EQ(fd_choose_drawing(0, &r, FD_MODE_OPEN), FD_CANCELLED);
  EXPECT_EQ(chosen(), u"");

  EXPECT_EQ(fd_choose_drawing(0, nullptr, FD_MODE_OPEN), FD_ERR_INVALID_PARAMETER);
  r = record();
  EXPECT_EQ(fd_choose_drawing(0, &r, 2), FD_ERR_INVALID_PARAMETER);
  r.size = sizeof r - 1;
  EXPECT_EQ(fd_choose_drawing(0, &r, FD_MODE_OPEN), FD_ERR_INVALID_PARAMETER);
  r = record();
  r.fileName = nullptr;
  EXPECT_EQ(fd_choose_drawing(0, &r, FD_MODE_SAVE), FD_ERR_INVALID_PARAMETER);
  r = record();
  r.fileNameCapacity = 0;
  EXPECT_EQ(fd_choose_drawing(0, &r, FD_MODE_SAVE), FD_ERR_INVALID_PARAMETER);
  EXPECT_TRUE(robot::open_dialogs().empty());
}

}  // namespace
