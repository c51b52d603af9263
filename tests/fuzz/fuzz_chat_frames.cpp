// The help desk's socket frames: what a frame of any text gives as a chat message.
#include "fuzz_growth.h"
#include "fuzz_support.h"

#include "data/datasource/remote/chat_api.h"

const fuzz::Growth fuzz::kGrowth{};

void fuzz::initialize() { fuzz::startApplication(); }

int fuzz::testOne(const uint8_t* data, size_t size)
{
    fuzz::refusedOrDone([&] { (void)ChatApi::frameMessage(fuzz::text(data, size)); });
    return 0;
}
