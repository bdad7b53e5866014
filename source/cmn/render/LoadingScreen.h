// The loading screen: one object made from a screen configuration while the
// game loads, whose step count and start time (a tick-timer count) its owner
// may adjust, and which the loading work advances step by step. As yet
// nothing is drawn: the object keeps the configuration's name, its step
// count (0 until configurations are read), start time and steps done.
#pragma once

#include <cstdint>

class LoadingScreen {
public:
    static constexpr int kConfigNameSize = 64;

    // Starts now (the tick-timer count); the name is copied, cut to fit.
    explicit          LoadingScreen(const char* configName);

    const char*       GetConfigName() const { return configName_; }
    int               GetStepCount() const { return stepCount_; }
    void              SetStepCount(int steps) { stepCount_ = steps; }
    std::uint32_t     GetStartTime() const { return startTime_; }
    void              SetStartTime(std::uint32_t tick) { startTime_ = tick; }
    int               GetStepsDone() const { return stepsDone_; }
    void              Advance() { ++stepsDone_; }

private:
    char              configName_[kConfigNameSize] = {};
    int               stepCount_ = 0;
    std::uint32_t     startTime_ = 0;
    int               stepsDone_ = 0;
};

// Makes the loading screen of the configuration, replacing one that runs;
// the screen, or null when memory cannot be had.
LoadingScreen*        StartLoadingScreen(const char* configName);
// Nothing when none runs.
void                  StopLoadingScreen();
LoadingScreen*        GetLoadingScreen();
// One step further; nothing for null.
void                  AdvanceLoadingScreen(LoadingScreen* screen);

// Whether the loading screen counts as active, which the game sets as it
// starts one: a real one, or the "ignore" one once the front end has run.
void                  SetLoadingScreenActive(bool active);
bool                  IsLoadingScreenActive();
