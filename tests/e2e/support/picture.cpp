/*
 * Draws a terminal screen into palette-indexed pixels and packs them as a PNG, built chunk by
 * chunk in memory and written to disk in one go at the end. Each cell's text is mapped to a
 * character code, the code picks a glyph from the font, and the glyph's bits choose between the
 * cell's two colours. A first pass over the cells looks for blinking, which decides between a
 * still picture and two frames drawn from the same screen.
 */
#include "e2e/support/picture.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

#include "e2e/support/cp437.h"

namespace e2e {

namespace {

constexpr int kGlyphWidth = 8, kGlyphHeight = 16;

// One byte per glyph row, sixteen per character: the glyph for code 65 starts at byte 1040.
constexpr uint8_t kFont[256 * kGlyphHeight] = {
#include "e2e/support/vga_font.inc"
};

// The VGA text colours, PC colour order.
constexpr uint8_t kPalette[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};

// The PC character a cell's UTF-8 text stands for; '?' for anything the PC cannot show.
uint8_t pcCode(const std::string& text) {
  // Built once, on the first call, by running each code through the screen's own translation, so
  // the lookup is its exact inverse.
  static const std::map<std::string, uint8_t> codes = [] {
    std::map<std::string, uint8_t> table;
    for (int code = 32; code < 256; ++code)
      table[cp437ToUtf8(std::string(1, static_cast<char>(code)))] = static_cast<uint8_t>(code);
    // The arrows of the sysop's key legend, as the console receives them.
    const char32_t arrows[] = {U'\u2191', U'\u2193', U'\u2192', U'\u2190'};
    // The order of the array matters: up, down, right and left become codes 24 to 27.
    for (int i = 0; i < 4; ++i) {
      std::string utf8;
      appendUtf8(utf8, arrows[i]);
      table[utf8] = static_cast<uint8_t>(24 + i);
    }
    return table;
  }();
  const auto found = codes.find(text);
  return found == codes.end() ? '?' : found->second;
}

// One frame: a palette index per pixel.
std::vector<uint8_t> frame(const Screen& screen, bool blinkOn) {
  const int width = screen.columns() * kGlyphWidth;
  std::vector<uint8_t> pixels(static_cast<size_t>(width * screen.rows() * kGlyphHeight));
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= screen.columns(); ++column) {
      const Cell cell = screen.cell(row, column);
      const uint8_t code = pcCode(cell.text);
      // A negative colour is one the PC palette lacks, so it falls back to grey on black. The mask
      // keeps the background within the eight dark colours.
      const int fg = cell.fg < 0 ? 7 : cell.fg, bg = cell.bg < 0 ? 0 : cell.bg & 7;
      const bool inkShown = blinkOn || !cell.blink;
      for (int y = 0; y < kGlyphHeight; ++y) {
        const uint8_t bits = kFont[code * kGlyphHeight + y];
        // Cells count from 1 and pixels from 0: in an 80-column screen, row 2, column 2 starts at
        // 16 * 640 + 8 = 10248.
        uint8_t* out = &pixels[static_cast<size_t>(((row - 1) * kGlyphHeight + y) * width +
                                                   (column - 1) * kGlyphWidth)];
        // The highest bit is the leftmost pixel. During the off phase a blinking cell is filled
        // with its background.
        for (int x = 0; x < kGlyphWidth; ++x)
          out[x] = static_cast<uint8_t>(inkShown && (bits & (0x80 >> x)) ? fg : bg);
      }
    }
  }
  return pixels;
}

// PNG numbers have their highest byte first: 640 becomes 00 00 02 80.
void putBig32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// The length counts the body alone, while the checksum covers the kind and the body together,
// hence the joined string.
void chunk(std::string& out, const char* kind, const std::string& body) {
  putBig32(out, static_cast<uint32_t>(body.size()));
  const std::string typed = std::string(kind, 4) + body;
  out += typed;
  putBig32(out, static_cast<uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

// Four bits a pixel, each row behind its filter byte (none), deflated.
std::string compressed(const std::vector<uint8_t>& pixels, int width, int height) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');
    // Two pixels share a byte, the left one in the high half: colours 4 and 15 give 0x4F. Reading
    // at + 1 stays inside the row because the width is a multiple of eight.
    for (int x = 0; x < width; x += 2) {
      const size_t at = static_cast<size_t>(y * width + x);
      raw.push_back(static_cast<char>(pixels[at] << 4 | pixels[at + 1]));
    }
  }
  // zlib takes the room available in size and leaves the length used there, so the buffer is cut
  // to it afterwards.
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9) != Z_OK)
    throw std::runtime_error("deflate failed");
  packed.resize(size);
  return packed;
}

// An animation frame's control: the whole picture, shown for half a second.
std::string frameControl(uint32_t sequence, int width, int height) {
  std::string body;
  putBig32(body, sequence);
  putBig32(body, static_cast<uint32_t>(width));
  putBig32(body, static_cast<uint32_t>(height));
  putBig32(body, 0);
  putBig32(body, 0);
  body += std::string("\0\x01\0\x02\0\0", 6);  // delay 1/2 s, no dispose, source blend
  return body;
}

}  // namespace

void writePicture(const Screen& screen, const std::string& path) {
  const int width = screen.columns() * kGlyphWidth, height = screen.rows() * kGlyphHeight;
  bool blinks = false;
  for (int row = 1; row <= screen.rows() && !blinks; ++row)
    for (int column = 1; column <= screen.columns() && !blinks; ++column)
      blinks = screen.cell(row, column).blink;

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  putBig32(header, static_cast<uint32_t>(width));
  putBig32(header, static_cast<uint32_t>(height));
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  header += std::string("\x04\x03\0\0\0", 5);  // 4 bits, palette, deflate, no filter, no interlace
  chunk(png, "IHDR", header);
  std::string palette;
  for (const auto& rgb : kPalette) palette.append(reinterpret_cast<const char*>(rgb), 3);
  chunk(png, "PLTE", palette);
  const std::string on = compressed(frame(screen, true), width, height);
  if (!blinks) {
    chunk(png, "IDAT", on);
  } else {
    std::string control;
    putBig32(control, 2);  // frames
    putBig32(control, 0);  // loops for ever
    chunk(png, "acTL", control);
    chunk(png, "fcTL", frameControl(0, width, height));
    // The first frame travels as ordinary image data, which is why viewers without animation can
    // show it.
    chunk(png, "IDAT", on);
    chunk(png, "fcTL", frameControl(1, width, height));
    std::string off;
    // The frame controls and the later frame's data share one running sequence, 0, 1, 2, and fdAT
    // carries its number ahead of the pixels.
    putBig32(off, 2);
    off += compressed(frame(screen, false), width, height);
    chunk(png, "fdAT", off);
  }
  chunk(png, "IEND", "");

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(png.data(), static_cast<std::streamsize>(png.size()));
  // A failed open or write leaves the stream in a failed state, so this one check after the flush
  // catches those as well.
  if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace e2e
