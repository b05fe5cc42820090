/*
 * Decodes UTF-8 into code points and classifies characters for line breaking. The decoder appends
 * to its output and never fails: a malformed sequence yields U+FFFD and decoding goes on at the
 * next byte. The two classifiers tell the line breaker where a break without a space is allowed
 * and which marks must stay with the text before them.
 */
#include "ui/text_layout.hpp"

namespace engine::ui_detail {

void decodeUtf8(std::string_view utf8, std::vector<char32_t>& out) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    while (i < size) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        // The smallest code point that needs this length; anything lower is an overlong form. C0
        // 80 decodes to 0, below 0x80, and is rejected.
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Checked before the continuation bytes are read, so a sequence cut off at the end never
        // reads past the input.
        if (i + static_cast<std::size_t>(length) > size) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            unsigned char next = bytes[i + static_cast<std::size_t>(k)];
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Skips one byte rather than the whole length, so a valid character right after a
            // broken lead survives: C3 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
}

bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF)      // CJK radicals, punctuation, kana, ideographs
           || (c >= 0xAC00 && c <= 0xD7AF)   // hangul syllables
           || (c >= 0xF900 && c <= 0xFAFF)   // compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)   // compatibility forms
           || (c >= 0xFF00 && c <= 0xFFEF)   // full-width forms
           || (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

bool closesPhrase(char32_t c) {
    switch (c) {
    // ASCII marks are listed beside the full-width ones because either kind can follow an
    // ideograph.
    case U'，': case U'。': case U'、': case U'；': case U'：': case U'！': case U'？': case U'）':
    case U'》': case U'」': case U'』': case U'】': case U'”': case U'’': case U'…': case U'·':
    case U',': case U'.': case U';': case U':': case U'!': case U'?': case U')': case U']':
        return true;
    default: return false;
    }
}

}  // namespace engine::ui_detail
