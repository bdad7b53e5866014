// What the players' animation objects and interfaces ask of the AI's actors:
// their kind, body, mirrored bone set, hand and scale, and their two-player
// pairings. The match set-up installs it when it gives the actors their
// characters.
#pragma once

// The AI's answers become those of every player animation object and
// interface; Uninstall takes them away.
void InstallActorAnimationServices();
void UninstallActorAnimationServices();
