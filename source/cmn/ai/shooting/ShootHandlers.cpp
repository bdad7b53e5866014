// The shoot machine's handlers.
#include "cmn/ai/shooting/ShootHandlers.h"

void ShootHandlerBase::Enter(CShootMachine*) {}

void ShootHandlerBase::Exit(CShootMachine*) {}

void ShootHandlerBase::Update(CShootMachine*) {}

void CountingHandler::Enter(CShootMachine*) { counter_ = 0; }

void CountingHandler::Exit(CShootMachine*) { counter_ = 0; }

// Entering leaves the count to the skater tree that starts it.
void TickCountingHandler::Enter(CShootMachine*) {}

void TickCountingHandler::Update(CShootMachine*) { ++counter_; }
