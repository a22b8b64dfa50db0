// Packing and unpacking level packs, and archives built to escape the folder or fill the disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>

#include "log_watch.h"
#include "platform/desktop/libzip_zip.h"
#include "platform/storage.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using namespace morvel::platform;
using morvel::test::LogWatch;
using morvel::test::TempFolder;

namespace {

/// One entry of an archive made by hand; `unixMode` 0 leaves libzip's own attributes.
struct RawEntry {
    std::string name;
    std::string bytes;
    mode_t unixMode = 0;
};

/// Writes an archive with exactly these entries, names and attributes as given.
void writeArchive(const std::string& path, const std::vector<RawEntry>& entries) {
    // The ASSERTs below leave only this function, not the calling test, and they need it to return
    // void.
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_TRUE(za);
    for (const auto& e : entries) {
        zip_int64_t index;
        // A trailing slash marks a folder entry, which libzip adds through a call of its own and
        // without content.
        if (!e.name.empty() && e.name.back() == '/') {
            index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            // The source owns a copy: the entry list may not outlive the call. An empty
            // entry gets no copy, since libzip frees none for an empty buffer.
            void* copy = nullptr;
            if (!e.bytes.empty()) {
                // Must be malloc, because libzip releases the buffer with free().
                copy = std::malloc(e.bytes.size());
                std::memcpy(copy, e.bytes.data(), e.bytes.size());
            }
            // The final 1 hands the buffer over to libzip, so it is not freed here.
            zip_source_t* src = zip_source_buffer(za, copy, e.bytes.size(), 1);
            index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
            if (index < 0) zip_source_free(src);  // a refused entry leaves its source to us
        }
        ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(za);
        // Unix keeps the mode in the upper 16 bits of the attributes: a link with 0777 is 0xA1FF
        // and is stored as 0xA1FF0000.
        if (e.unixMode)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(e.unixMode) << 16);
    }
    // libzip writes the archive only on closing, so a failure to write shows up here and not at
    // the calls above.
    ASSERT_EQ(zip_close(za), 0);
}

std::vector<std::string> filesBelow(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    // Folders are listed as well as files. A root that does not exist sets `ec` and gives an empty
    // list instead of an exception.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(fs::relative(it->path(), root).string());
    // Directory order is unspecified, so the list is sorted before anyone compares it.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Zip, APackUnpacksToTheSameFiles) {
    TempFolder dir;
    fs::create_directories(dir.path / "levels");
    std::ofstream(dir / "levels/pan.json") << R"({"name":"pan"})";
    // The length keeps the bytes from the NUL onwards, which shows that content is copied as
    // binary.
    std::ofstream(dir / "thumb.png", std::ios::binary) << std::string("\x89PNG\0\1\2", 7);
    std::ofstream(dir / "empty.txt");
    LibzipZip zip;
    // Each pair is the file on disk and its name in the archive; the two need not match, as
    // thumb.png shows by moving into a folder.
    ZipResult packed = zip.pack({{dir / "levels/pan.json", "levels/pan.json"},
                                 {dir / "thumb.png", "levels/pics/thumb.png"},
                                 {dir / "empty.txt", "empty.txt"}},
                                dir / "pack.zip");
    ASSERT_TRUE(packed.ok()) << packed.error;

    // Neither "out" nor "out/new" exists yet, so unpacking has to create the whole path.
    ZipResult unpacked = zip.unpack(dir / "pack.zip", dir / "out/new");
    ASSERT_TRUE(unpacked.ok()) << unpacked.error;
    EXPECT_EQ(unpacked.files.size(), 3u);
    EXPECT_EQ(Storage::readFile(dir / "out/new/levels/pan.json"), R"({"name":"pan"})");
    EXPECT_EQ(Storage::readFile(dir / "out/new/levels/pics/thumb.png"), std::string("\x89PNG\0\1\2", 7));
    EXPECT_EQ(Storage::readFile(dir / "out/new/empty.txt"), "");

    // Packing again replaces the archive.
    ASSERT_TRUE(zip.pack({{dir / "empty.txt", "only.txt"}}, dir / "pack.zip").ok());
    // Unpacked into a new folder, so any entry surviving from the first archive would show up in
    // the list.
    ASSERT_TRUE(zip.unpack(dir / "pack.zip", dir / "again").ok());
    EXPECT_EQ(filesBelow(dir.path / "again"), std::vector<std::string>{"only.txt"});
}

TEST(Zip, PackingRefusesMissingFilesAndNamesUnpackingWouldRefuse) {
    TempFolder dir;
    std::ofstream(dir / "a.json") << "{}";
    LogWatch log;
    LibzipZip zip;
    // The file exists and only its archive name is bad; the next line turns that round.
    EXPECT_FALSE(zip.pack({{dir / "a.json", "../a.json"}}, dir / "p.zip").ok());
    EXPECT_FALSE(zip.pack({{dir / "missing.json", "a.json"}}, dir / "p.zip").ok());
    EXPECT_TRUE(log.saw("missing.json"));
    // Neither refusal may leave a half-made archive behind.
    EXPECT_FALSE(fs::exists(dir / "p.zip"));
}

struct HostileCase {
    const char* why;
    std::vector<RawEntry> entries;
};

// Names a failing case by its reason instead of dumping the entries' bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.why; }

std::vector<RawEntry> manyEntries(int n) {
    std::vector<RawEntry> out;
    // The number makes each name different, since libzip refuses to add the same name twice.
    for (int i = 0; i < n; i++) out.push_back({"level" + std::to_string(i) + ".json", "{}"});
    return out;
}

class HostileArchive : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileArchive, IsRefusedWithALogLineAndWritesNothing) {
    TempFolder dir;
    std::vector<RawEntry> entries = {{"first.json", "{}"}};  // a good entry before the bad one
    for (const auto& e : GetParam().entries) entries.push_back(e);
    writeArchive(dir / "hostile.zip", entries);
    LogWatch log;
    // At most 64 entries and 4096 bytes. The single 5000-byte entry breaks the size limit alone,
    // the two of 2500 only by their sum, and manyEntries(64) plus the good entry makes 65.
    LibzipZip zip(UnzipLimits{64, 4096});
    ZipResult r = zip.unpack(dir / "hostile.zip", dir / "sandbox/out");
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.files.empty());
    EXPECT_TRUE(log.saw("zip:"));
    EXPECT_EQ(filesBelow(dir.path / "sandbox"), std::vector<std::string>{}) << "nothing unpacked";
    // The list includes folders, so even an empty "sandbox" left behind would fail here.
    EXPECT_EQ(filesBelow(dir.path), std::vector<std::string>{"hostile.zip"}) << "nothing beside the folder either";
    EXPECT_FALSE(fs::exists("/tmp/morvel-evil.txt"));
}

// Cases are named by index because the reasons contain spaces, which GoogleTest does not allow in
// test names.
INSTANTIATE_TEST_SUITE_P(
    Archives, HostileArchive,
    ::testing::Values(
        HostileCase{"parent folder", {{"../evil.txt", "x"}}},
        HostileCase{"parent folder deeper in", {{"levels/../../evil.txt", "x"}}},
        HostileCase{"parent folder as a folder entry", {{"../up/", ""}}},
        HostileCase{"absolute path", {{"/tmp/morvel-evil.txt", "x"}}},
        HostileCase{"backslashes", {{"..\\evil.txt", "x"}}},
        HostileCase{"drive letter", {{"C:/evil.txt", "x"}}},
        HostileCase{"empty part", {{"levels//evil.txt", "x"}}},
        HostileCase{"dot part", {{"./evil.txt", "x"}}},
        HostileCase{"control character", {{"evil\n.txt", "x"}}},
        HostileCase{"symbolic link", {{"link", "/etc/passwd", S_IFLNK | 0777}}},
        HostileCase{"device file", {{"null", "", S_IFCHR | 0666}}},
        HostileCase{"a folder by its mode under a file's name", {{"levels", "", S_IFDIR | 0755}}},
        HostileCase{"one entry over the size limit", {{"big.bin", std::string(5000, '\0')}}},
        HostileCase{"entries over the size limit together", {{"a.bin", std::string(2500, 'a')}, {"b.bin", std::string(2500, 'b')}}},
        HostileCase{"65 entries", manyEntries(64)}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(Zip, ALinkAlreadyInTheFolderDoesNotCarryFilesOutOfIt) {
    TempFolder dir;
    fs::create_directories(dir.path / "outside");
    fs::create_directories(dir.path / "out");
    // The entry's name is harmless here. The link on disk would carry "levels/evil.json" to
    // "outside/evil.json", so checking names alone is not enough; the target folder has to be
    // checked too.
    fs::create_directory_symlink(dir.path / "outside", dir.path / "out/levels");
    writeArchive(dir / "pack.zip", {{"levels/evil.json", "{}"}});
    LogWatch log;
    ZipResult r = LibzipZip().unpack(dir / "pack.zip", dir / "out");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(fs::is_empty(dir.path / "outside"));
}

TEST(Zip, WhatIsNotAnArchiveIsAFailureWithALogLine) {
    TempFolder dir;
    // Begins with the signature of a real entry but has no central directory, so looking at the
    // first bytes would not be enough to refuse it.
    std::ofstream(dir / "garbage.zip") << "PK\x03\x04 and then nonsense, cut short";
    std::ofstream(dir / "empty.zip");
    LogWatch log;
    LibzipZip zip;
    for (const char* name : {"garbage.zip", "empty.zip", "missing.zip"}) {
        ZipResult r = zip.unpack(dir / name, dir / "out");
        EXPECT_FALSE(r.ok()) << name;
        // One watch serves all three rounds, which works because each line must name its own
        // archive.
        EXPECT_TRUE(log.saw(name)) << name;
    }
}

TEST(Zip, TheDefaultLimitsTakeSixtyFourEntriesAndNotOneMore) {
    TempFolder dir;
    // Entries are two bytes each, so only their number can decide between the two archives.
    writeArchive(dir / "full.zip", manyEntries(64));
    writeArchive(dir / "over.zip", manyEntries(65));
    LogWatch log;
    LibzipZip zip;
    EXPECT_TRUE(zip.unpack(dir / "full.zip", dir / "a").ok());
    EXPECT_FALSE(zip.unpack(dir / "over.zip", dir / "b").ok());
    EXPECT_TRUE(log.saw("too many entries (65)"));
}

TEST(ZipNames, OnlyRelativePathsInsideTheFolder) {
    // Dots are refused only when they make up a whole part: "a..b" and "...json" are ordinary
    // names. One trailing slash is allowed, as it marks a folder.
    for (const char* good : {"a.json", "levels/a.json", "levels/", "a..b/c", "...json"}) EXPECT_TRUE(isSafeEntryName(good)) << good;
    for (const char* bad : {"", "/", "..", "../", "a/..", "a/../b", "/a", "a\\b", "C:x", "a//b", ".", "a/./b"})
        EXPECT_FALSE(isSafeEntryName(bad)) << bad;
}

}  // namespace
