// The text table's language.
#include "cmn/league/TextManager.h"

namespace {

constexpr int kLastLanguageKind = 6;

int g_textLanguage = 0;

} // namespace

void TextManager::SetLanguage(int kind)
{
    // Kinds outside 0 to 6 fall back to 0: both -1 and 7 become 0, while 6 is kept.
    g_textLanguage = kind >= 0 && kind <= kLastLanguageKind ? kind : 0;
}

int TextManager::GetLanguage()
{
    return g_textLanguage;
}
