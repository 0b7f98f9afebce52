/*
 * Finds and decodes the icon stored in a Windows PE program's resources. TProgram reads the MZ and
 * PE headers, keeps the section table and the resource directory's RVA, and maps RVAs to file
 * bytes through the sections. FindIcon walks the three-level resource tree: it takes the first
 * icon group and its first language, reads the group's entries, picks one, then looks up the icon
 * image whose id that entry names. DecodeExeIcon passes those bytes to DecodeIconImage and, on any
 * failure, leaves the bitmap empty and prefixes the message. Offsets taken from the file are
 * checked against its size before the bytes they point to are read.
 */
#include "gfx/ExeIcon.h"

#include <optional>
#include <string>
#include <vector>

#include "gfx/IcoCodec.h"
#include "gfx/LittleEndian.h"

namespace gfx {

namespace {

constexpr uint32_t kRtIcon = 3;
constexpr uint32_t kRtGroupIcon = 14;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kResourceDirectory = 2;  // index among the optional header's data directories
constexpr size_t kCoffHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kResourceDirHeaderSize = 16;
constexpr size_t kResourceEntrySize = 8;
constexpr size_t kResourceDataEntrySize = 16;
constexpr size_t kGroupHeaderSize = 6;
constexpr size_t kGroupEntrySize = 14;
// In resource directory entries the top bit flags a string name (in the name word) or a
// subdirectory (in the target word); the remaining bits are the id or the offset.
constexpr uint32_t kHighBit = 0x80000000u;

TPictureResult Problem(TPictureError error, const std::string& message) {
  return PictureFailure(error, message);
}

// One row of the section table: the RVA where the section is loaded, and the size and file offset
// of its raw bytes.
struct TSection {
  uint32_t VirtualAddress = 0;
  uint32_t RawSize = 0;
  uint32_t RawOffset = 0;
};

// The parts of the program the icon lookup needs: its sections and where the resources begin.
class TProgram {
 public:
  // The data must outlive the object. Map finds nothing and ResourceRva is 0 until ReadHeaders has
  // succeeded.
  TProgram(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

  TPictureResult ReadHeaders();

  // The bytes at [Rva, Rva + Length) when they lie in one section's data within the file.
  const uint8_t* Map(uint64_t rva, uint64_t length) const;
  uint32_t ResourceRva() const { return FResourceRva; }

 private:
  TPictureResult ReadOptionalHeader(size_t at, size_t size);

  const uint8_t* FData;
  size_t FSize;
  std::vector<TSection> FSections;
  uint32_t FResourceRva = 0;
};

TPictureResult TProgram::ReadHeaders() {
  // A DOS header is at least 0x40 bytes, which also keeps the read of the PE offset at 0x3C inside
  // the data.
  if (FSize < 0x40 || FData[0] != 'M' || FData[1] != 'Z')
    return Problem(TPictureError::peUnsupported, "not a Windows program");
  // Held in 64 bits so that pe + 4 cannot wrap for an offset near 4 GiB.
  const uint64_t pe = Read32Le(FData + 0x3C);
  if (pe + 4 > FSize || Read32Le(FData + pe) != 0x00004550)  // "PE\0\0"
    return Problem(TPictureError::peUnsupported, "no Windows program header");
  const size_t coff = size_t(pe) + 4;
  // Because pe + 4 fit, coff is at most FSize and this subtraction cannot wrap; each later check
  // bounds the next offset in the same way.
  if (FSize - coff < kCoffHeaderSize)
    return Problem(TPictureError::peTruncated, "program header cut short");
  const size_t sectionCount = Read16Le(FData + coff + 2);
  const size_t optionalSize = Read16Le(FData + coff + 16);
  const size_t optional = coff + kCoffHeaderSize;
  if (FSize - optional < optionalSize)
    return Problem(TPictureError::peTruncated, "optional header cut short");
  if (TPictureResult r = ReadOptionalHeader(optional, optionalSize); !r) return r;

  const size_t table = optional + optionalSize;
  // Dividing the remaining bytes instead of multiplying the count by 40 keeps the test free of
  // overflow: 100 bytes left hold 2 headers.
  if ((FSize - table) / kSectionHeaderSize < sectionCount)
    return Problem(TPictureError::peTruncated, "section table cut short");
  for (size_t i = 0; i < sectionCount; ++i) {
    const uint8_t* s = FData + table + i * kSectionHeaderSize;
    FSections.push_back({Read32Le(s + 12), Read32Le(s + 16), Read32Le(s + 20)});
  }
  return {};
}

TPictureResult TProgram::ReadOptionalHeader(size_t at, size_t size) {
  if (size < 2) return Problem(TPictureError::peUnsupported, "no optional header");
  const uint16_t magic = Read16Le(FData + at);
  if (magic != kPe32Magic && magic != kPe32PlusMagic)
    return Problem(TPictureError::peUnsupported,
                   "unknown optional header " + std::to_string(magic));
  // The data directories follow the fixed fields, which are longer in 64-bit programs.
  const size_t countAt = magic == kPe32Magic ? 92 : 108;
  // For PE32 the count is at 92 and the directories start at 96, so the resource entry (the third,
  // 8 bytes each) is at 112 and the header must hold 120 bytes. For PE32+ the numbers are 108,
  // 112, 128 and 136.
  const size_t directories = countAt + 4;
  if (size < directories) return Problem(TPictureError::peCorrupt, "optional header too short");
  const uint32_t count = Read32Le(FData + at + countAt);
  const size_t entry = directories + kResourceDirectory * 8;
  if (count <= kResourceDirectory || size < entry + 8)
    return Problem(TPictureError::peUnsupported, "no resources");
  FResourceRva = Read32Le(FData + at + entry);
  // A zero RVA or a zero size means the program declares no resources.
  if (FResourceRva == 0 || Read32Le(FData + at + entry + 4) == 0)
    return Problem(TPictureError::peUnsupported, "no resources");
  return {};
}

// Uses the first section whose raw bytes cover the whole range. Example: section RVA 0x3000, raw
// size 0x200, raw offset 0x800; rva 0x3010 with length 16 maps to file offset 0x810. If that
// section's bytes run past the end of the file, the result is nullptr and later sections are not
// tried.
const uint8_t* TProgram::Map(uint64_t rva, uint64_t length) const {
  for (const TSection& s : FSections) {
    if (rva < s.VirtualAddress) continue;
    const uint64_t into = rva - s.VirtualAddress;
    // Testing into against RawSize first keeps the subtraction from wrapping. Only the raw size
    // bounds the range, so bytes that exist only in memory are not mapped.
    if (into > s.RawSize || s.RawSize - into < length) continue;
    const uint64_t offset = uint64_t(s.RawOffset) + into;
    if (offset > FSize || FSize - offset < length) return nullptr;
    return FData + offset;
  }
  return nullptr;
}

// One entry of a resource directory: a name or id, and a subdirectory or a data entry.
struct TResourceEntry {
  bool Named = false;
  uint32_t Id = 0;
  bool Directory = false;
  uint32_t Offset = 0;  // from the start of the resources
};

// A resource directory's entries, named ones first as stored.
TPictureResult ReadResourceDirectory(const TProgram& program, uint32_t offset,
                                     std::vector<TResourceEntry>& entries) {
  // Offsets inside the resource tree are relative to the resource directory's RVA.
  const uint64_t rva = uint64_t(program.ResourceRva()) + offset;
  const uint8_t* header = program.Map(rva, kResourceDirHeaderSize);
  if (!header) return Problem(TPictureError::peCorrupt, "resource directory outside the program");
  // The named count at 12 and the id count at 14 share one list. At most 131070 entries, so count
  // * 8 stays small.
  const size_t count = size_t(Read16Le(header + 12)) + Read16Le(header + 14);
  const uint8_t* list = program.Map(rva + kResourceDirHeaderSize, count * kResourceEntrySize);
  if (!list) return Problem(TPictureError::peCorrupt, "resource entries outside the program");
  // Cleared so that a vector reused across calls holds only this directory's entries.
  entries.clear();
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = list + i * kResourceEntrySize;
    const uint32_t name = Read32Le(e), target = Read32Le(e + 4);
    entries.push_back(
        {(name & kHighBit) != 0, name & ~kHighBit, (target & kHighBit) != 0, target & ~kHighBit});
  }
  return {};
}

// The data of the resource under Entry: its first language's data entry.
TPictureResult ReadResourceData(const TProgram& program, const TResourceEntry& entry,
                                const uint8_t*& data, size_t& size) {
  // The second-level entry must lead to a language directory, not straight to data.
  if (!entry.Directory) return Problem(TPictureError::peCorrupt, "resource without languages");
  std::vector<TResourceEntry> languages;
  if (TPictureResult r = ReadResourceDirectory(program, entry.Offset, languages); !r) return r;
  if (languages.empty()) return Problem(TPictureError::peCorrupt, "resource without languages");
  // The third level holds data entries only; a directory here would lead deeper.
  if (languages[0].Directory)
    return Problem(TPictureError::peCorrupt, "resource tree deeper than three levels");
  // Only the first language is used; any others are ignored.
  const uint8_t* leaf =
      program.Map(uint64_t(program.ResourceRva()) + languages[0].Offset, kResourceDataEntrySize);
  if (!leaf) return Problem(TPictureError::peCorrupt, "resource data entry outside the program");
  size = Read32Le(leaf + 4);
  // The data entry holds an RVA at 0 and a size at 4. That RVA is absolute, not relative to the
  // resources, so it is mapped as it stands.
  data = program.Map(Read32Le(leaf), size);
  if (!data || size == 0)
    return Problem(TPictureError::peCorrupt, "resource data outside the program");
  return {};
}

// The subdirectory of the root for a resource type, if there is one.
std::optional<TResourceEntry> FindEntry(const std::vector<TResourceEntry>& entries, uint32_t id) {
  // Named entries never match, so a type or image stored under a string name is not found. The
  // first matching id wins.
  for (const TResourceEntry& e : entries)
    if (!e.Named && e.Id == id) return e;
  return std::nullopt;
}

// The names of a type's resources, in the second level under the root entry for the type.
TPictureResult ReadTypeDirectory(const TProgram& program, const std::vector<TResourceEntry>& root,
                                 uint32_t type, std::vector<TResourceEntry>& names) {
  const std::optional<TResourceEntry> entry = FindEntry(root, type);
  // A missing type is not an error here: the caller gets an empty list and decides. A type entry
  // that points straight to data counts as missing.
  if (!entry || !entry->Directory) {
    names.clear();
    return {};
  }
  return ReadResourceDirectory(program, entry->Offset, names);
}

// The icon group's entries, each with the id of its image among the icons.
TPictureResult ReadGroup(const uint8_t* data, size_t size, std::vector<TIconEntry>& entries,
                         std::vector<uint16_t>& ids) {
  // The group header holds a zero reserved word, the type 1 for icons, then the entry count.
  if (size < kGroupHeaderSize) return Problem(TPictureError::peCorrupt, "icon group cut short");
  if (Read16Le(data) != 0 || Read16Le(data + 2) != 1)
    return Problem(TPictureError::peCorrupt, "not an icon group");
  const size_t count = Read16Le(data + 4);
  if (count == 0) return Problem(TPictureError::peCorrupt, "empty icon group");
  if ((size - kGroupHeaderSize) / kGroupEntrySize < count)
    return Problem(TPictureError::peCorrupt, "icon group cut short");
  // Entries are appended without clearing, so entries and ids grow in step: index i in one matches
  // index i in the other.
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = data + kGroupHeaderSize + i * kGroupEntrySize;
    // Bytes 0 to 2 hold width, height and colour count, the bit count is at 6 and the image id at
    // 12; the planes and byte size are not used.
    entries.push_back(IconEntryOf(e[0], e[1], e[2], Read16Le(e + 6)));
    ids.push_back(Read16Le(e + 12));
  }
  return {};
}

TPictureResult FindIcon(const uint8_t* data, size_t size, int wantWidth, int wantHeight,
                        const uint8_t*& image, size_t& imageSize) {
  TProgram program(data, size);
  if (TPictureResult r = program.ReadHeaders(); !r) return r;
  std::vector<TResourceEntry> root, groups, icons;
  if (TPictureResult r = ReadResourceDirectory(program, 0, root); !r) return r;
  if (TPictureResult r = ReadTypeDirectory(program, root, kRtGroupIcon, groups); !r) return r;
  if (groups.empty()) return Problem(TPictureError::peUnsupported, "no icon");

  const uint8_t* group = nullptr;
  size_t groupSize = 0;
  // Only the first icon group is used, even when a program holds several.
  if (TPictureResult r = ReadResourceData(program, groups[0], group, groupSize); !r) return r;
  std::vector<TIconEntry> entries;
  std::vector<uint16_t> ids;
  if (TPictureResult r = ReadGroup(group, groupSize, entries, ids); !r) return r;
  // The index chosen among the entries selects the id at the same position, because ReadGroup
  // fills both vectors in parallel.
  const uint16_t id = ids[size_t(ChooseIconEntry(entries, wantWidth, wantHeight))];

  if (TPictureResult r = ReadTypeDirectory(program, root, kRtIcon, icons); !r) return r;
  // The id names an image among the icon type's second-level entries.
  const std::optional<TResourceEntry> icon = FindEntry(icons, id);
  if (!icon)
    return Problem(TPictureError::peCorrupt, "icon image " + std::to_string(id) + " missing");
  return ReadResourceData(program, *icon, image, imageSize);
}

}  // namespace

TPictureResult DecodeExeIcon(const uint8_t* data, size_t size, int wantWidth, int wantHeight,
                             TBitmap32& bitmap, const TDecodeLimits& limits) {
  // Cleared first so that the bitmap is empty if the lookup fails before any decoding.
  bitmap.SetSize(0, 0);
  const uint8_t* image = nullptr;
  size_t imageSize = 0;
  TPictureResult result = FindIcon(data, size, wantWidth, wantHeight, image, imageSize);
  if (result) result = DecodeIconImage(image, imageSize, bitmap, limits);
  if (!result) {
    // Cleared again so that any failure, including one inside DecodeIconImage, leaves an empty
    // bitmap.
    bitmap.SetSize(0, 0);
    result.Message = "program icon: " + result.Message;
  }
  return result;
}

}  // namespace gfx
