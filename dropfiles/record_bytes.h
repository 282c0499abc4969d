#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dropfiles {

// A field of a fixed-layout record: its first byte (counted from 0) and its width.
struct Field {
  size_t offset;
  size_t width;
  constexpr size_t end() const { return offset + width; }
};

template <size_t Size>
using Record = std::array<unsigned char, Size>;

inline constexpr size_t kPcboardSysSize = 128;
inline constexpr size_t kUsersSysSize = 258;
inline constexpr size_t kUsersFileRecordSize = 400;
using PcboardSysRecord = Record<kPcboardSysSize>;
using UsersSysRecord = Record<kUsersSysSize>;
using UsersFileRecord = Record<kUsersFileRecordSize>;
static_assert(sizeof(PcboardSysRecord) == 128);
static_assert(sizeof(UsersSysRecord) == 258);
static_assert(sizeof(UsersFileRecord) == 400);

// The first Size bytes; the caller has made sure there are that many.
template <size_t Size>
Record<Size> recordFrom(std::string_view bytes) {
  Record<Size> record{};
  for (size_t i = 0; i < Size && i < bytes.size(); ++i)
    record[i] = static_cast<unsigned char>(bytes[i]);
  return record;
}

template <size_t Size>
std::string bytesOf(const Record<Size>& record) {
  return std::string(reinterpret_cast<const char*>(record.data()), Size);
}

// Every field access is checked against the record's size when it is compiled.

template <Field F, size_t Size>
std::string textAt(const Record<Size>& record) {
  static_assert(F.end() <= Size);
  return std::string(reinterpret_cast<const char*>(record.data()) + F.offset, F.width);
}

template <Field F, size_t Size>
int codeAt(const Record<Size>& record) {
  static_assert(F.width == 1 && F.end() <= Size);
  return record[F.offset];
}

template <Field F, size_t Size>
int16_t int16At(const Record<Size>& record) {
  static_assert(F.width == 2 && F.end() <= Size);
  return static_cast<int16_t>(static_cast<uint16_t>(record[F.offset] | record[F.offset + 1] << 8));
}

template <Field F, size_t Size>
int32_t int32At(const Record<Size>& record) {
  static_assert(F.width == 4 && F.end() <= Size);
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(record[F.offset + i]) << (8 * i);
  return static_cast<int32_t>(value);
}

// Left-justified and filled with blanks; a longer text is cut at the field's width.
template <Field F, size_t Size>
void putText(Record<Size>& record, std::string_view text) {
  static_assert(F.end() <= Size);
  for (size_t i = 0; i < F.width; ++i)
    record[F.offset + i] = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
}

template <Field F, size_t Size>
void putCode(Record<Size>& record, uint8_t value) {
  static_assert(F.width == 1 && F.end() <= Size);
  record[F.offset] = value;
}

template <Field F, size_t Size>
void putInt16(Record<Size>& record, int16_t value) {
  static_assert(F.width == 2 && F.end() <= Size);
  uint16_t bits = static_cast<uint16_t>(value);
  record[F.offset] = static_cast<unsigned char>(bits & 0xff);
  record[F.offset + 1] = static_cast<unsigned char>(bits >> 8);
}

template <Field F, size_t Size>
void putInt32(Record<Size>& record, int32_t value) {
  static_assert(F.width == 4 && F.end() <= Size);
  uint32_t bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i)
    record[F.offset + i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xff);
}

// A text field with every NUL made a blank and the blanks at both ends removed.
std::string cleanedText(std::string_view field);

}  // namespace dropfiles
