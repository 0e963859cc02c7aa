// The length of a text as a site counts it: code points, UTF-16 units,
// grapheme clusters or weighted code points after NFC, with ICU's rules.
#include "site_length.h"

#include <memory>

#include <unicode/ubrk.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>


namespace {

std::u16string Utf16Of(const std::string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
    return U_SUCCESS(status) ? out : std::u16string();
}

std::u16string Nfc(const std::u16string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    const int32_t length = unorm2_normalize(nfc, text.data(), static_cast<int32_t>(text.size()), nullptr, 0, &status);
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    unorm2_normalize(nfc, text.data(), static_cast<int32_t>(text.size()), out.data(), length, &status);
    return out;
}

std::size_t CodePoints(const std::u16string& text)
{
    return static_cast<std::size_t>(u_countChar32(text.data(), static_cast<int32_t>(text.size())));
}

std::size_t Graphemes(const std::u16string& text)
{
    if (text.empty()) return 0;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, void (*)(UBreakIterator*)> breaks(
        ubrk_open(UBRK_CHARACTER, "", text.data(), static_cast<int32_t>(text.size()), &status), ubrk_close);
    if (U_FAILURE(status)) return text.size();
    std::size_t count = 0;
    ubrk_first(breaks.get());
    while (ubrk_next(breaks.get()) != UBRK_DONE) ++count;
    return count;
}

// The weight of a code point in hundredths, as the counter of the site that
// weighs them has it: most scripts' letters, combining marks and common
// punctuation weigh one, every other code point two.
int Weight(UChar32 c)
{
    const bool light = (c >= 0 && c <= 4351) || (c >= 8192 && c <= 8205) || (c >= 8208 && c <= 8223) ||
                       (c >= 8242 && c <= 8247);
    return light ? 100 : 200;
}

std::size_t Weighted(const std::u16string& text)
{
    std::size_t hundredths = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(text.size());) {
        UChar32 c;
        U16_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
        hundredths += static_cast<std::size_t>(Weight(c));
    }
    return hundredths / 100;
}

}  // namespace

std::size_t SiteLength(const std::string& text, SiteCount count)
{
    const std::u16string units = Utf16Of(text);
    switch (count) {
    case SiteCount::CodePoints: return CodePoints(units);
    case SiteCount::Utf16: return units.size();
    case SiteCount::Graphemes: return Graphemes(units);
    case SiteCount::WeightedNfc: return Weighted(Nfc(units));
    }
    return units.size();
}
