// Full blocks written on a thread of their own, one block in hand at a time.
#include "background_writer.h"

#include <exception>
#include <string_view>
#include <utility>

namespace vok {

BackgroundWriter::BackgroundWriter(ByteSink sink)
    : sink_(std::move(sink)), inHand_(std::make_unique_for_overwrite<IoBlock>()) {
    // Without a thread to be had, HandOver writes on the caller's thread.
    alongside_.Start([this] {
        const bool written = textInHand_ ? Written(inHandText_)
                                         : Written(std::string_view(inHand_->bytes, inHandSize_));
        if (!written) failed_ = true;
    });
}

BackgroundWriter::~BackgroundWriter() { alongside_.Stop(); }

// A sink that throws (memory running out in a sink of its own) has failed to write.
bool BackgroundWriter::Written(std::string_view bytes) {
    try {
        return sink_(bytes);
    } catch (const std::exception&) {
        return false;
    }
}

bool BackgroundWriter::HandOver(std::unique_ptr<IoBlock>& block, std::size_t size) {
    if (!alongside_.Started()) {
        if (!failed_ && !Written(std::string_view(block->bytes, size))) failed_ = true;
        return !failed_;
    }
    return alongside_.HandOver([&] {
        if (failed_) return false;
        // The blocks change places instead of being copied: copying would cost as much again.
        std::swap(block, inHand_);
        inHandSize_ = size;
        textInHand_ = false;
        return true;
    });
}

bool BackgroundWriter::HandOver(std::string& text) {
    if (!alongside_.Started()) {
        if (!failed_ && !Written(text)) failed_ = true;
        text.clear();
        return !failed_;
    }
    return alongside_.HandOver([&] {
        if (failed_) return false;
        inHandText_.swap(text);
        text.clear();
        textInHand_ = true;
        return true;
    });
}

bool BackgroundWriter::Wait() {
    alongside_.Wait();
    return !failed_;
}

}  // namespace vok
