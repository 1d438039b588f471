/*
 * Turns arbitrary bytes into well-formed UTF-8, and trims and counts text by code point. The
 * decoder copies complete sequences and replaces broken ones, guided by a table of allowed byte
 * ranges. Trimming and counting do not validate, so they need text that is already well-formed. No
 * state is kept between calls.
 */
#include "relay/utf8_text.hpp"

namespace kelo::relay {
namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

struct LeadByteRule {
  int continuationCount = 0;  // 0: the byte cannot start a sequence
  unsigned char firstLow = 0x80;
  unsigned char firstHigh = 0xBF;
};

// Table 3-7 of the Unicode standard: the allowed range of the second byte
// depends on the lead byte, which is what excludes overlongs, surrogates and
// code points above U+10FFFF.
LeadByteRule ruleForLeadByte(unsigned char lead) {
  // The general 0xE1 to 0xEF range includes 0xED, so the 0xED test must come before it, or
  // surrogates would pass. 0xC0, 0xC1, 0xF5 and up, and lone continuation bytes match no rule and
  // get a count of 0.
  if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF};
  if (lead == 0xE0) return {2, 0xA0, 0xBF};
  if (lead == 0xED) return {2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF};
  if (lead == 0xF0) return {3, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF};
  if (lead == 0xF4) return {3, 0x80, 0x8F};
  return {};
}

// Decodes the code point starting at `pos` of well-formed text and advances.
char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
  auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(pos);
  int continuationCount = 0;
  char32_t codePoint = 0;
  if (lead < 0x80) {
    codePoint = lead;
  } else if (lead < 0xE0) {
    continuationCount = 1;
    codePoint = lead & 0x1Fu;
  } else if (lead < 0xF0) {
    continuationCount = 2;
    codePoint = lead & 0x0Fu;
  } else {
    continuationCount = 3;
    codePoint = lead & 0x07u;
  }
  ++pos;
  // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC, the
  // euro sign. The size test keeps a cut-off sequence from reading past the end.
  for (int i = 0; i < continuationCount && pos < text.size(); ++i, ++pos) {
    codePoint = (codePoint << 6) | (byteAt(pos) & 0x3Fu);
  }
  return codePoint;
}

// Start of the code point that ends right before `end` in well-formed text.
std::size_t previousCodePointStart(std::string_view text, std::size_t end) {
  // Needs `end` > 0, or the subtraction wraps. For "a" followed by the three-byte euro sign, an
  // `end` of 4 steps back over two continuation bytes and gives 1.
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0u) == 0x80u) --start;
  return start;
}

}  // namespace

std::string decodeUtf8Lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++pos;
      continue;
    }
    const LeadByteRule rule = ruleForLeadByte(lead);
    if (rule.continuationCount == 0) {
      out.append(REPLACEMENT_CHARACTER);
      ++pos;
      continue;
    }
    std::size_t next = pos + 1;
    bool complete = true;
    // Only the second byte can have a narrower range. E2 82 41 accepts 82 and stops at 41, giving
    // one U+FFFD and then "A"; ED A0 80 fails at A0, and A0 and 80 are then replaced one by one,
    // giving three.
    for (int i = 0; i < rule.continuationCount; ++i, ++next) {
      const unsigned char low = i == 0 ? rule.firstLow : 0x80;
      const unsigned char high = i == 0 ? rule.firstHigh : 0xBF;
      if (next >= bytes.size()) {
        complete = false;
        break;
      }
      const auto byte = static_cast<unsigned char>(bytes[next]);
      if (byte < low || byte > high) {
        complete = false;
        break;
      }
    }
    if (complete) {
      out.append(bytes.substr(pos, next - pos));
    } else {
      // The offending byte is not consumed: it may start the next sequence.
      out.append(REPLACEMENT_CHARACTER);
    }
    pos = next;
  }
  return out;
}

bool isUnicodeWhiteSpace(char32_t codePoint) {
  switch (codePoint) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D:
    case 0x0020: case 0x0085: case 0x00A0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // The range ends at U+200A because the zero width space U+200B does not have the White_Space
      // property.
      return codePoint >= 0x2000 && codePoint <= 0x200A;
  }
}

std::string_view trimUnicodeWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!isUnicodeWhiteSpace(nextCodePoint(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  // For text of white space alone, `begin` has already reached the end, so this loop is skipped
  // and the result is an empty view.
  while (end > begin) {
    const std::size_t start = previousCodePointStart(text, end);
    std::size_t cursor = start;
    if (!isUnicodeWhiteSpace(nextCodePoint(text, cursor))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::size_t countCodePoints(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++count;
  }
  return count;
}

}  // namespace kelo::relay
