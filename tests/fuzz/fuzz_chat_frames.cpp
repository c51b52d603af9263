// The help desk's socket frames: what a frame of any text gives as a chat message.
#include "fuzz_support.h"

#include "data/datasource/remote/chat_api.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::refusedOrDone([&] { (void)ChatApi::frameMessage(fuzz::text(data, size)); });
    return 0;
}
