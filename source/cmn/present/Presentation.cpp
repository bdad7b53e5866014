// The presentation's match calls (places only, as yet).
#include "cmn/present/Presentation.h"

void StartOpeningPresentation(Presentation&) {}
void LoadCameraData() {}
void UnloadBehaviourPackages() {}
void SetOverlayVisibilityMask(int) {}

int GetBroadcastCameraState()
{
    return 0;
}
