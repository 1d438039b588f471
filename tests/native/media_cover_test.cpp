// The cover of an imported track for the desktop's media controls: the
// data: address the page sends, checked; the file the desktop reads, named
// for its content, written once and removed when the next picture comes;
// and the metadata that points at it.
#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "media_controls/cover_files.hpp"
#include "media_controls/cover_image.hpp"
#include "media_controls/media_metadata.hpp"
#include "media_controls/media_state.hpp"

namespace kelo::media_controls {
namespace {

namespace fs = std::filesystem;

// Only the first bytes are those of a real picture: FF D8 FF opens a JPEG, the eight bytes from
// 0x89 on are the PNG signature. The rest is plain text, so the accepted cases below hold only
// while the reader checks the leading bytes and does not decode the whole picture.
const std::string JPEG_BYTES = std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF picture";
const std::string PNG_BYTES = std::string("\x89PNG\r\n\x1A\n", 8) + "png picture";

// The encoded length from libsodium counts a terminating zero, so the buffer is made one longer
// than the text and cut afterwards. JPEG_BYTES has 16 bytes: 24 characters with padding, a buffer
// of 25, resized to 24. Left in, the zero would end up inside the data: address.
std::string base64(const std::string& bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

std::string dataUrl(const std::string& type, const std::string& bytes) { return "data:" + type + ";base64," + base64(bytes); }

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty text, so a
// comparison with a picture's bytes then fails instead of throwing.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One address and what the reader must make of it; the expected media type also decides whether
// the address is to be accepted at all.
struct DataUrlCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
  // must differ from the others.
  const char* name;
  std::string url;
  const char* mediaType;  // nullptr: refused
};

class CoverDataUrl : public ::testing::TestWithParam<DataUrlCase> {};

TEST_P(CoverDataUrl, TakesOnlyCheckedJpegAndPngPictures) {
  const auto image = readCoverDataUrl(GetParam().url);
  // A refused address gives an empty optional, with no reason attached, so there is nothing more
  // to check.
  if (!GetParam().mediaType) {
    EXPECT_FALSE(image.has_value());
    return;
  }
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->mediaType, GetParam().mediaType);
  // The case does not carry its picture, so either one is accepted here; the media type above
  // tells the two apart.
  EXPECT_TRUE(image->bytes == JPEG_BYTES || image->bytes == PNG_BYTES);
}

// Each refused case breaks one rule and keeps the rest plausible. TooLarge starts as a proper JPEG
// and is 16 bytes over MAX_COVER_IMAGE_BYTES, so only its size speaks against it. PngInUpperCase
// shows that the scheme and type are matched without regard to case and that the type comes back
// in lower case.
INSTANTIATE_TEST_SUITE_P(
    Addresses, CoverDataUrl,
    ::testing::Values(
        DataUrlCase{"Jpeg", dataUrl("image/jpeg", JPEG_BYTES), "image/jpeg"},
        DataUrlCase{"PngInUpperCase", "DATA:IMAGE/PNG;base64," + base64(PNG_BYTES), "image/png"},
        DataUrlCase{"OtherType", dataUrl("image/svg+xml", "<svg/>"), nullptr},
        DataUrlCase{"BytesNotOfTheNamedType", dataUrl("image/png", JPEG_BYTES), nullptr},
        DataUrlCase{"TextNotBase64", "data:image/jpeg;base64,@@@@", nullptr},
        DataUrlCase{"NotBase64Encoded", "data:image/jpeg," + JPEG_BYTES, nullptr},
        DataUrlCase{"Empty", "data:image/jpeg;base64,", nullptr},
        DataUrlCase{"TooLarge", dataUrl("image/jpeg", JPEG_BYTES + std::string(MAX_COVER_IMAGE_BYTES, 'x')), nullptr},
        DataUrlCase{"HttpAddress", "https://i.ytimg.com/vi/x/hqdefault.jpg", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one cover from the page's arguments to the metadata: the data: address is decoded into
// coverImage, and the address of the file made from it is handed to buildMetadata separately.
TEST(CoverReport, KeepsThePictureOfAnImportedTrackAndSendsItsFile) {
  nlohmann::json args{{"trackId", "local:ab12"}, {"title", "Aufnahme"}, {"artist", ""}, {"album", ""},
                      {"coverUrl", dataUrl("image/jpeg", JPEG_BYTES)}, {"lengthMs", 0}, {"positionMs", 0},
                      {"playing", true}, {"youtube", false}, {"canGoNext", false}, {"canGoPrevious", false},
                      {"seeked", false}};
  // std::get throws if the arguments were refused, which fails the test before the state is used.
  const auto state = std::get<MediaState>(readMediaState(args));
  // The data: text must not stay in coverUrl, because a cover address found there is preferred to
  // the file, as the second half of this test shows.
  EXPECT_EQ(state.track.coverUrl, "");
  EXPECT_EQ(state.track.coverImage.bytes, JPEG_BYTES);

  const auto metadata = buildMetadata(state.track, "file:///run/user/1/c.jpg");
  EXPECT_NE(std::find(metadata.begin(), metadata.end(), MetadataEntry{"mpris:artUrl", std::string("file:///run/user/1/c.jpg")}),
            metadata.end());
  // An http(s) cover of the page wins over a file.
  TrackInfo youtube;
  youtube.id = "x";
  youtube.title = "t";
  youtube.coverUrl = "https://i.ytimg.com/vi/x/hqdefault.jpg";
  const auto fromWeb = buildMetadata(youtube, "file:///run/user/1/c.jpg");
  EXPECT_NE(std::find(fromWeb.begin(), fromWeb.end(), MetadataEntry{"mpris:artUrl", youtube.coverUrl}), fromWeb.end());
}

// Gives each test a root folder of its own, named for the process and the test, so tests running
// side by side do not touch each other's files.
class CoverFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kelo-covers-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process number may have left. The folder is not
    // created here: CoverFiles has to make its whole path itself.
    fs::remove_all(root_);
  }
  void TearDown() override {
    // The error_code form keeps a failed cleanup from throwing out of TearDown.
    std::error_code error;
    fs::remove_all(root_, error);
  }
  fs::path root_;
};

// One object is taken through its whole life, and each step builds on the file left by the step
// before, so the order of the calls matters.
TEST_F(CoverFilesTest, WritesEachPictureOnceUnderItsContentNameAndKeepsOnlyTheCurrentOne) {
  const fs::path folder = root_ / "de.kelodeved.music" / "media-covers";
  const CoverImage jpeg{"image/jpeg", JPEG_BYTES};
  const CoverImage png{"image/png", PNG_BYTES};
  // Declared outside the block because the block's end destroys covers, and the folder is looked
  // at once more after that.
  fs::path first;
  {
    CoverFiles covers(folder);
    const std::string url = covers.urlFor(jpeg);
    first = folder / coverFileName(jpeg);
    EXPECT_EQ(url, "file://" + first.string());
    EXPECT_EQ(fileText(first), JPEG_BYTES);
    // Only the user may enter the folder (0700) or read and write the file (0600).
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(first).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(coverFileName(jpeg).size(), 32u + 4u);

    // The same picture again writes nothing: the file keeps its time.
    const auto written = fs::last_write_time(first);
    EXPECT_EQ(covers.urlFor(jpeg), url);
    EXPECT_EQ(fs::last_write_time(first), written);

    // A picture removed behind its back is written again.
    fs::remove(first);
    // The address is the same as before because the name depends on the content alone. That the
    // file is back shows that urlFor looks at the disk and does not rely on having written this
    // picture once.
    EXPECT_EQ(covers.urlFor(jpeg), url);
    EXPECT_TRUE(fs::exists(first));

    // The next picture replaces it; no picture removes it.
    const std::string second = covers.urlFor(png);
    EXPECT_NE(second, url);
    EXPECT_FALSE(fs::exists(first));
    // Counts the folder's entries: the PNG alone, with no leftover or temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // A CoverImage without bytes stands for a track without a picture. The answer is an empty
    // address, and the folder stays but is emptied.
    EXPECT_EQ(covers.urlFor(CoverImage{}), "");
    EXPECT_TRUE(fs::is_empty(folder));
    // Puts a file back, so that the check after the block has something whose removal it can
    // prove.
    EXPECT_NE(covers.urlFor(jpeg), "");
  }
  // Ending removes the last file.
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(CoverFilesTest, GivesNoAddressWhenTheFolderCannotBeMade) {
  // A file where the folder should be: no folder, also for root.
  fs::create_directories(root_);
  // The temporary stream is closed at the end of this statement, so the file is in place before
  // CoverFiles tries to use the path.
  std::ofstream(root_ / "app") << "not a folder";
  CoverFiles covers(root_ / "app" / "media-covers");
  // The failure shows as an empty address, the same answer as for no picture, and not as an
  // exception.
  EXPECT_EQ(covers.urlFor(CoverImage{"image/jpeg", JPEG_BYTES}), "");
}

// Escaping works byte by byte: ä is two bytes in UTF-8 and becomes %c3%a4. Slashes stay, as they
// separate the folders, while a bare # or ? would start the fragment or query and cut the path
// short.
TEST(CoverFileUrl, EscapesEverythingButPlainPathCharacters) {
  EXPECT_EQ(fileUrlOf("/run/user/1000/a b/ä#?.jpg"), "file:///run/user/1000/a%20b/%c3%a4%23%3f.jpg");
}

}  // namespace
}  // namespace kelo::media_controls
