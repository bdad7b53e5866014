// TextManager: the localised text table. As yet it holds only the language
// kind the texts are to be read in: 0 English, 1 Swedish, 2 German, 3
// Finnish, 4 French, 5 Czech.
#pragma once

class TextManager {
public:
    // A kind outside 0 to 6 becomes 0.
    static void       SetLanguage(int kind);
    static int        GetLanguage();
};
