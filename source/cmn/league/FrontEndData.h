// The front end's data: the front-end data holder that a front end or a
// match makes and frees, and the data manager FE::DataManager that keeps the
// current data the menus show. As yet there is no league data to hold: the
// holder exists while made, and a refresh finds nothing to read.
#pragma once

class FrontEndDataHolder {
public:
    // Nothing when the holder exists; it stays null when memory cannot be had.
    static void       Create();
    static void       Free();
    static FrontEndDataHolder* GetInstance();
};

namespace FE {

class DataManager {
public:
    // The one data manager, made on first use; it lives as long as the
    // program.
    static DataManager* GetInstance();

    // Reads the current data again.
    void              RefreshCurrentData() {}
};

} // namespace FE
