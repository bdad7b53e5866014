// TextStream: where the graphics records write their text forms. The records
// only append text; the stream decides where it goes.
#pragma once

namespace ZkglCore {

class TextStream {
public:
    virtual void Write(const char* text) = 0;

protected:
    ~TextStream() = default;
};

} // namespace ZkglCore
