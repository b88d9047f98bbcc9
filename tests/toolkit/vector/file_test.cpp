// Drawing files: a round trip keeps everything, the format is the same in both
// builds, damaged files are refused without touching the drawing, saving is safe
// (never through a link, permissions kept, a failure leaves the old file) and only
// regular files of a bounded size are read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zor/gfx.h>
#include <zor/ik.h>
#include <zor/vk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct alignas(8) Drawing {
  DrawingHandle d;
  explicit Drawing(bool sample = true) {
    EXPECT_EQ(vk_init_drawing(&d), RC_SUCCESS);
    if (sample) {
      EXPECT_EQ(vk_make_sample_drawing(&d, 0), RC_SUCCESS);
    }
  }
  ~Drawing() { vk_free_drawing(&d); }
};

std::string temp(const char* name) {
  return ::testing::TempDir() + name;
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// Rewrites the checksum so that only the content is wrong.
void reseal(std::vector<uint8_t>& f) {
  const uint32_t crc = crc32(f.data() + 16, f.size() - 20);
  std::memcpy(f.data() + f.size() - 4, &crc, 4);
}

TEST(Files, ARoundTripKeepsEverything) {
  Drawing s, loaded(false);
  // settings and view state that differ from a fresh drawing's
  const Point3 a{1, 2, 3, 4};
  ASSERT_EQ(vk_rotate(&s.d, &a, 0, &a, 0), RC_SUCCESS);
  ASSERT_EQ(vk_set_viewport(&s.d, 2, 3, 200, 150), RC_SUCCESS);
  ASSERT_EQ(vk_set_polygon_mode(&s.d, 1), RC_SUCCESS);
  const std::string path = temp("vk_round_trip.zvk");
  ASSERT_EQ(vk_save_drawing(&s.d, path.c_str()), RC_SUCCESS);
  ASSERT_EQ(vk_load_drawing(&loaded.d, path.c_str()), RC_SUCCESS);
  EXPECT_EQ(vk_drawings_equal(&loaded.d, &s.d), 1);
  // Ids go on where they left off: a new layer gets a fresh id in both.
  LayerInfo li;
  std::memset(&li, 0, sizeof li);
  li.size = sizeof li;
  li.name[0] = u'N';
  LayerHandle h1, h2;
  ASSERT_EQ(vk_add_layer(&s.d, &li, &h1, 0), RC_SUCCESS);
  ASSERT_EQ(vk_add_layer(&loaded.d, &li, &h2, 0), RC_SUCCESS);
  EXPECT_EQ(h1.id, h2.id);
  std::remove(path.c_str());
}

TEST(Files, TheSampleFileIsTheSameInEveryBuild) {
  const std::string fixture = std::string(ZOR_TEST_DATA) + "/data/sample.zvk";
  Drawing s;
  const std::string path = temp("vk_sample.zvk");
  ASSERT_EQ(vk_save_drawing(&s.d, path.c_str()), RC_SUCCESS);
  const char* update = std::getenv("ZOR_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") write_file(fixture, read_file(path));
  EXPECT_EQ(read_file(path), read_file(fixture));
  Drawing loaded(false);
  ASSERT_EQ(vk_load_drawing(&loaded.d, fixture.c_str()), RC_SUCCESS);
  EXPECT_EQ(vk_drawings_equal(&loaded.d, &s.d), 1);
  std::remove(path.c_str());
}

TEST(Files, DamagedFilesAreRefusedAndTheDrawingStays) {
  Drawing s;
  const std::string path = temp("vk_damaged.zvk");
  ASSERT_EQ(vk_save_drawing(&s.d, path.c_str()), RC_SUCCESS);
  const std::vector<uint8_t> good = read_file(path);
  ASSERT_GT(good.size(), 400u);
  struct Case {
    const char* what;
    int32_t expected;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const std::vector<Case> cases = {
      {"empty", RC_BAD_FILE, [](auto& f) { f.clear(); }},
      {"header only", RC_BAD_FILE, [](auto& f) { f.resize(10); }},
      {"cut in half", RC_BAD_FILE, [](auto& f) { f.resize(f.size() / 2); }},
      {"last byte missing", RC_BAD_FILE, [](auto& f) { f.pop_back(); }},
      {"a byte more", RC_BAD_FILE, [](auto& f) { f.push_back(0); }},
      {"not a drawing", RC_BAD_FILE, [](auto& f) { f[0] = 'X'; }},
      {"a flipped bit", RC_BAD_FILE, [](auto& f) { f[f.size() / 2] ^= 0x10; }},
      {"version 0", RC_BAD_FILE, [](auto& f) { f[4] = 0; }},
      {"a newer version", RC_FILE_VERSION, [](auto& f) { f[4] = 2; }},
      {"a group count beyond the file", RC_BAD_FILE,
       [](auto& f) {
         std::memset(f.data() + 16 + 284, 0xFF, 4);
         reseal(f);
       }},
      {"a group id of 0", RC_BAD_FILE,
       [](auto& f) {
         std::memset(f.data() + 16 + 288, 0, 4);
         reseal(f);
       }},
      {"an attach mode of 9", RC_BAD_FILE,
       [](auto& f) {
         f[16 + 140 + 8 + 60 + 16 + 12 + 16 + 8] = 9;
         reseal(f);
       }},
      {"a layer id of 0", RC_BAD_FILE,
       [](auto& f) {
         std::memset(f.data() + 16 + 472, 0, 4);
         reseal(f);
       }},
      {"a group named like another", RC_BAD_FILE,
       [&](auto& f) {
         // the second group's name copied over the first's
         std::memcpy(f.data() + 16 + 292, f.data() + 16 + 288 + 90 + 4, 82);
         reseal(f);
       }},
      {"a group id used twice", RC_BAD_FILE,
       [&](auto& f) {
         // the first group's id copied over the second's (their names differ)
         std::memcpy(f.data() + 16 + 288 + 90, f.data() + 16 + 288, 4);
         reseal(f);
       }},
  };
  for (const Case& c : cases) {
    Drawing target, before(false);
    ASSERT_EQ(vk_copy_drawing(&before.d, &target.d, 0), RC_SUCCESS);
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    write_file(path, bytes);
    EXPECT_EQ(vk_load_drawing(&target.d, path.c_str()), c.expected) << c.what;
    EXPECT_EQ(vk_drawings_equal(&target.d, &before.d), 1) << c.what;
  }
  // Every cut of the file is refused.
  for (size_t n = 0; n < good.size(); n += 97) {
    write_file(path, std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)));
    Drawing target(false);
    EXPECT_EQ(vk_load_drawing(&target.d, path.c_str()), RC_BAD_FILE) << n;
  }
  std::remove(path.c_str());
}

// An image whose record claims more pixels than the file carries is refused
// before a single pixel is read from beyond what was stored.
TEST(Files, AnImageRecordLargerThanItsStoredPixelsIsRefused) {
  Drawing s;
  const std::string path = temp("vk_image_size.zvk");
  ASSERT_EQ(vk_save_drawing(&s.d, path.c_str()), RC_SUCCESS);
  const std::vector<uint8_t> good = read_file(path);
  // An inline image: the aux count 0, "has image" 1, then the bitmap record.
  const uint8_t mark[] = {0, 0, 0, 0, 1, 'Z', 'I', 'K', 'B'};
  std::vector<size_t> images;
  for (size_t at = 16; at + sizeof mark <= good.size(); ++at)
    if (std::memcmp(good.data() + at, mark, sizeof mark) == 0) images.push_back(at + 5);
  ASSERT_FALSE(images.empty());
  const uint32_t blocks = ik_debug_blocks();
  for (size_t meta : images) {
    for (size_t field : {size_t(12), size_t(16)}) {  // width, height
      std::vector<uint8_t> bytes = good;
      int32_t side;
      std::memcpy(&side, bytes.data() + meta + field, 4);
      side *= 8;
      std::memcpy(bytes.data() + meta + field, &side, 4);
      reseal(bytes);
      write_file(path, bytes);
      Drawing target(false);
      EXPECT_EQ(vk_load_drawing(&target.d, path.c_str()), RC_BAD_FILE) << meta << " " << field;
    }
  }
  EXPECT_EQ(ik_debug_blocks(), blocks);
  std::remove(path.c_str());
}

// Object ids are unique in a drawing: a file that gives two objects one id, in one
// layer or in two, is refused.
TEST(Files, AnObjectIdUsedTwiceIsRefused) {
  Drawing s(false);
  LayerInfo li;
  std::memset(&li, 0, sizeof li);
  li.size = sizeof li;
  li.visible = 1;
  LayerHandle layers[2];
  li.name[0] = u'A';
  ASSERT_EQ(vk_add_layer(&s.d, &li, &layers[0], 0), RC_SUCCESS);
  li.name[0] = u'B';
  ASSERT_EQ(vk_add_layer(&s.d, &li, &layers[1], 0), RC_SUCCESS);
  // ids 1 and 2 in layer A, 3 in layer B
  for (uint32_t layer : {layers[0].id, layers[0].id, layers[1].id}) {
    alignas(8) ObjectRecord r;
    vk_init_object(&r);
    r.header.size = vk_object_size(OBJECT_VERTEX);
    r.header.kind = OBJECT_VERTEX;
    r.header.layerId = layer;
    ASSERT_EQ(vk_add_object(&s.d, VK_PLACE_TOP, OBJECT_VERTEX, &r, nullptr), RC_SUCCESS);
  }
  const std::string path = temp("vk_twice.zvk");
  ASSERT_EQ(vk_save_drawing(&s.d, path.c_str()), RC_SUCCESS);
  const std::vector<uint8_t> good = read_file(path);
  // Each object starts with its id, its kind and the record's length.
  auto start_of = [&](uint32_t id) {
    uint8_t mark[12];
    const uint32_t fields[3] = {id, OBJECT_VERTEX, 124};
    std::memcpy(mark, fields, sizeof mark);
    for (size_t at = 16; at + sizeof mark <= good.size(); ++at)
      if (std::memcmp(good.data() + at, mark, sizeof mark) == 0) return at;
    return size_t(0);
  };
  for (uint32_t id : {2u, 3u}) {
    const size_t at = start_of(id);
    ASSERT_NE(at, 0u) << id;
    std::vector<uint8_t> bytes = good;
    const uint32_t first = 1;
    std::memcpy(bytes.data() + at, &first, 4);
    reseal(bytes);
    write_file(path, bytes);
    Drawing target(false);
    EXPECT_EQ(vk_load_drawing(&target.d, path.c_str()), RC_BAD_FILE) << id;
  }
  Drawing loaded(false);
  write_file(path, good);
  ASSERT_EQ(vk_load_drawing(&loaded.d, path.c_str()), RC_SUCCESS);
  EXPECT_EQ(vk_drawings_equal(&loaded.d, &s.d), 1);
  std::remove(path.c_str());
}

// A file may list its layers in any order of their ids: each is still found by
// its handle.
TEST(Files, LayersListedOutOfIdOrderAreFoundByTheirHandles) {
  Drawing s(false);
  LayerInfo li;
  std::memset(&li, 0, sizeof li);
  li.size = sizeof li;
  li.visible = 1;
  for (char16_t name : {u'A', u'B', u'C'}) {
    li.name[0] = name;
    ASSERT_EQ(vk_add_layer(&s.d, &li, nullptr, 0), RC_SUCCESS);
  }
  const std::string path = temp("vk_layer_order.zvk");
  ASSERT_EQ(vk_save_drawing(&s.d, path.c_str()), RC_SUCCESS);
  std::vector<uint8_t> bytes = read_file(path);
  // Each layer starts with its id and its name: A (1) and C (3) trade ids.
  auto id_of = [&](char16_t name) {
    uint8_t mark[8] = {};
    mark[4] = uint8_t(name);
    for (size_t at = 16; at + sizeof mark <= bytes.size(); ++at)
      if (std::memcmp(bytes.data() + at + 1, mark + 1, sizeof mark - 1) == 0 &&
          bytes[at] == (name == u'A' ? 1 : 3))
        return at;
    return size_t(0);
  };
  const size_t a = id_of(u'A'), c = id_of(u'C');
  ASSERT_NE(a, 0u);
  ASSERT_NE(c, 0u);
  bytes[a] = 3;
  bytes[c] = 1;
  reseal(bytes);
  write_file(path, bytes);
  Drawing loaded(false);
  ASSERT_EQ(vk_load_drawing(&loaded.d, path.c_str()), RC_SUCCESS);
  const char16_t names[3] = {u'C', u'B', u'A'};  // of ids 1, 2 and 3
  for (uint32_t id = 1; id <= 3; ++id) {
    const LayerHandle h{sizeof(LayerHandle), id};
    LayerInfo info;
    ASSERT_EQ(vk_get_layer_info(&loaded.d, &h, &info), RC_SUCCESS) << id;
    EXPECT_EQ(info.name[0], names[id - 1]) << id;
    EXPECT_EQ(info.name[1], 0) << id;
  }
  std::remove(path.c_str());
}

// A folder of its own for a test, removed with everything in it at the end.
struct Folder {
  std::string path;
  Folder() {
    std::string t = ::testing::TempDir() + "vk_files_XXXXXX";
#ifdef _WIN32
    // No mkdtemp there: a name of this process and a count, made exclusively.
    static int made = 0;
    std::error_code ec;
    do {
      t = ::testing::TempDir() + "vk_files_" + std::to_string(_getpid()) + "_" +
          std::to_string(++made);
    } while (!std::filesystem::create_directory(t, ec) && !ec);
    EXPECT_FALSE(ec) << t;
#else
    EXPECT_NE(mkdtemp(t.data()), nullptr);
#endif
    path = t;
  }
  ~Folder() {
    std::filesystem::remove_all(path);
  }
  std::string at(const char* name) const {
    return path + "/" + name;
  }
  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(path))
      n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }
};

// The start of a drawing file whose length is a byte above the cap: the file is
// then made that long, so only the cap can refuse it.
void write_head_above_the_cap(const std::string& path) {
  std::vector<uint8_t> head(16, 0);
  std::memcpy(head.data(), "ZVKD", 4);
  head[4] = 1;
  const uint64_t length = uint64_t(VK_MAX_FILE_BYTES) + 1 - 20;
  std::memcpy(head.data() + 8, &length, 8);
  write_file(path, head);
}

// Links, permission bits and FIFOs are POSIX files; Windows has the cases below
// that do without them.
#ifndef _WIN32
mode_t mode_of(const std::string& path) {
  struct stat st;
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

// A link planted where a save might write (the target itself, or the name the
// old saver used beside it) is never written through: the file it points to
// stays, and the drawing is saved as a file of its own.
TEST(Files, ASaveNeverWritesThroughALink) {
  for (const char* planted : {"d.zvk.saving", "d.zvk"}) {
    SCOPED_TRACE(planted);
    Folder dir;
    const std::string victim = dir.at("victim.txt"), path = dir.at("d.zvk");
    write_file(victim, {'k', 'e', 'e', 'p'});
    ASSERT_EQ(symlink(victim.c_str(), dir.at(planted).c_str()), 0);
    Drawing s;
    ASSERT_EQ(vk_save_drawing(&s.d, path.c_str()), RC_SUCCESS);
    EXPECT_EQ(read_file(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(S_ISREG(mode_of(path)));
    Drawing loaded(false);
    ASSERT_EQ(vk_load_drawing(&loaded.d, path.c_str()), RC_SUCCESS);
    EXPECT_EQ(vk_drawings_equal(&loaded.d, &s.d), 1);
    std::vector<std::string> expected = {"d.zvk", "victim.txt"};
    if (std::string(planted) != "d.zvk") expected.insert(expected.begin() + 1, planted);
    EXPECT_EQ(dir.names(), expected);
  }
}

// A file replaced by a save keeps its permissions; a new one gets what the
// process gives new files.
TEST(Files, ASaveKeepsTheFilesPermissions) {
  Folder dir;
  Drawing s;
  const std::string path = dir.at("d.zvk");
  const mode_t mask = umask(022);
  ASSERT_EQ(vk_save_drawing(&s.d, path.c_str()), RC_SUCCESS);
  EXPECT_EQ(mode_of(path) & 07777, 0644u);
  for (mode_t mode : {0600, 0640, 0604, 0666}) {
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    ASSERT_EQ(vk_save_drawing(&s.d, path.c_str()), RC_SUCCESS);
    EXPECT_EQ(mode_of(path) & 07777, mode) << std::oct << mode;
  }
  umask(mask);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"d.zvk"});
}

#endif

// A save that fails at any step before the rename leaves the old file, its
// permissions and nothing else; one that fails flushing the folder afterwards
// has put the new file in place. Either way no new file is left beside it.
TEST(Files, AFailedSaveLeavesTheOldFileAndNoTemporary) {
  Folder dir;
  const std::string path = dir.at("d.zvk");
  Drawing before(false), after;
  for (int32_t step = VK_SAVE_STEP_CREATE; step <= VK_SAVE_STEP_FOLDER; ++step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(vk_save_drawing(&before.d, path.c_str()), RC_SUCCESS);
#ifndef _WIN32
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
#endif
    const std::vector<uint8_t> old = read_file(path);
    ASSERT_EQ(vk_inject_save_fault(step), RC_SUCCESS);
    EXPECT_EQ(vk_save_drawing(&after.d, path.c_str()), RC_FILE_ERROR);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"d.zvk"});
    Drawing loaded(false);
    ASSERT_EQ(vk_load_drawing(&loaded.d, path.c_str()), RC_SUCCESS);
    if (step == VK_SAVE_STEP_FOLDER) {
      EXPECT_EQ(vk_drawings_equal(&loaded.d, &after.d), 1);
    } else {
      EXPECT_EQ(read_file(path), old);
      EXPECT_EQ(vk_drawings_equal(&loaded.d, &before.d), 1);
    }
#ifndef _WIN32
    EXPECT_EQ(mode_of(path) & 07777, 0640u);
#endif
    // The fault was used up: the next save goes through.
    ASSERT_EQ(vk_save_drawing(&after.d, path.c_str()), RC_SUCCESS);
  }
  // Saving over a folder fails at the rename and leaves nothing either.
  Folder target;
  EXPECT_EQ(vk_save_drawing(&after.d, target.path.c_str()), RC_FILE_ERROR);
  EXPECT_TRUE(target.names().empty());
  EXPECT_EQ(dir.names(), std::vector<std::string>{"d.zvk"});
  EXPECT_EQ(vk_inject_save_fault(VK_SAVE_STEP_FOLDER + 1), RC_INVALID_PARAMETER);
  EXPECT_EQ(vk_inject_save_fault(-1), RC_INVALID_PARAMETER);
}

// A folder, a FIFO, a device or a file larger than the cap is refused at once:
// nothing is read from it (a FIFO keeps what was written into it; one without a
// writer does not hold the call) and the drawing stays.
#ifndef _WIN32
TEST(Files, OnlyRegularFilesUpToTheCapAreRead) {
  Folder dir;
  const std::string fifo = dir.at("fifo"), lonely = dir.at("lonely"), big = dir.at("big.zvk");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(lonely.c_str(), 0600), 0);
  // The FIFO holds the start of a drawing, kept open by a writer.
  const int held = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  const char start[] = "ZVKD\1\0\0\0";
  ASSERT_EQ(write(held, start, 8), 8);
  // A sparse file with a sound header whose length is the file's, a byte above
  // the cap: only the cap can refuse it.
  write_head_above_the_cap(big);
  ASSERT_EQ(truncate(big.c_str(), off_t(VK_MAX_FILE_BYTES) + 1), 0);
  std::vector<std::string> paths = {dir.path, fifo, lonely, big};
  if (access("/dev/zero", R_OK) == 0) paths.push_back("/dev/zero");
  if (access("/dev/null", R_OK) == 0) paths.push_back("/dev/null");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    Drawing target, before(false);
    ASSERT_EQ(vk_copy_drawing(&before.d, &target.d, 0), RC_SUCCESS);
    EXPECT_EQ(vk_load_drawing(&target.d, path.c_str()), RC_FILE_ERROR);
    EXPECT_EQ(vk_drawings_equal(&target.d, &before.d), 1);
  }
  char back[16];
  EXPECT_EQ(read(held, back, sizeof back), 8);
  close(held);
}
#endif

#ifdef _WIN32
// Windows has no FIFOs: a folder, the null device or a file larger than the cap
// is refused at once, and the drawing stays.
TEST(Files, OnlyRegularFilesUpToTheCapAreReadOnWindows) {
  Folder dir;
  const std::string big = dir.at("big.zvk");
  write_head_above_the_cap(big);
  std::filesystem::resize_file(big, uint64_t(VK_MAX_FILE_BYTES) + 1);
  for (const std::string& path : {dir.path, std::string("NUL"), big}) {
    SCOPED_TRACE(path);
    Drawing target, before(false);
    ASSERT_EQ(vk_copy_drawing(&before.d, &target.d, 0), RC_SUCCESS);
    EXPECT_EQ(vk_load_drawing(&target.d, path.c_str()), RC_FILE_ERROR);
    EXPECT_EQ(vk_drawings_equal(&target.d, &before.d), 1);
  }
}
#endif

// Paths are UTF-8 on every system: a name outside any single-byte code page is
// saved and loaded by the same spelling (on Windows through its wide calls).
TEST(Files, ANameOutsideTheCodePageIsSavedAndLoadedByItsUtf8Spelling) {
  Folder dir;
  const std::string path = dir.at("\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.zvk");  // Greek
  Drawing s;
  ASSERT_EQ(vk_save_drawing(&s.d, path.c_str()), RC_SUCCESS);
  ASSERT_EQ(vk_save_drawing(&s.d, path.c_str()), RC_SUCCESS);  // and over itself
  Drawing loaded(false);
  ASSERT_EQ(vk_load_drawing(&loaded.d, path.c_str()), RC_SUCCESS);
  EXPECT_EQ(vk_drawings_equal(&loaded.d, &s.d), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Files, MissingFilesAndFoldersAreFileErrors) {
  Drawing s;
  EXPECT_EQ(vk_load_drawing(&s.d, temp("vk_no_such_file.zvk").c_str()), RC_FILE_ERROR);
  EXPECT_EQ(vk_save_drawing(&s.d, temp("no_such_folder/x.zvk").c_str()), RC_FILE_ERROR);
  EXPECT_EQ(vk_save_drawing(&s.d, nullptr), RC_INVALID_PARAMETER);
  EXPECT_EQ(vk_load_drawing(&s.d, ""), RC_INVALID_PARAMETER);
}

}  // namespace

namespace {

TEST(Files, ScrambledContentIsRefusedOrLoadedButNeverReadPastItsEnd) {
  Drawing s;
  const std::string path = temp("vk_scrambled.zvk");
  ASSERT_EQ(vk_save_drawing(&s.d, path.c_str()), RC_SUCCESS);
  const std::vector<uint8_t> good = read_file(path);
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  int refused = 0;
  const uint32_t blocks = ik_debug_blocks();
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes = good;
    const int flips = 1 + int(next() % 4);
    for (int k = 0; k < flips; ++k) {
      const size_t at = 16 + next() % (bytes.size() - 20);
      bytes[at] = uint8_t(next());
    }
    reseal(bytes);
    write_file(path, bytes);
    Drawing target(false);
    const int32_t rc = vk_load_drawing(&target.d, path.c_str());
    EXPECT_TRUE(rc == RC_SUCCESS || rc == RC_BAD_FILE) << rc;
    if (rc == RC_SUCCESS) {
      // whatever loaded is a sound drawing: it can be copied and painted through
      Drawing copy(false);
      EXPECT_EQ(vk_copy_drawing(&copy.d, &target.d, 0), RC_SUCCESS);
      gfx::Surface surface(120, 90);
      ZorDC dc = gfx::create_dc(&surface);
      EXPECT_EQ(vk_paint(dc, &copy.d, 1), RC_SUCCESS);
      gfx::delete_dc(dc);
    } else {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(ik_debug_blocks(), blocks);  // no image of a refused file is left behind
  std::remove(path.c_str());
}

}  // namespace
