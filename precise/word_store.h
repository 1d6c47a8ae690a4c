// Text kept at addresses that do not move until Clear: the noun phrases of one instruction's
// comment, made once and viewed by its forms. Its room is kept from one instruction to the next.
#pragma once

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace precise {

class WordStore {
 public:
  std::string_view Keep(std::string_view text) {
    if (text.empty()) return {};
    char* at = Room(text.size());
    std::memcpy(at, text.data(), text.size());
    return std::string_view(at, text.size());
  }
  void Clear() {
    next_ = 0;
    left_ = 0;
    large_.clear();
  }

 private:
  static constexpr size_t kChunk = 4096;
  char* Room(size_t size) {
    if (size > kChunk / 4) return large_.emplace_back(std::make_unique<char[]>(size)).get();
    if (size > left_) {
      if (next_ == chunks_.size()) chunks_.push_back(std::make_unique<char[]>(kChunk));
      room_ = chunks_[next_++].get();
      left_ = kChunk;
    }
    char* at = room_;
    room_ += size;
    left_ -= size;
    return at;
  }
  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t next_ = 0;  // the next chunk to take
  char* room_ = nullptr;
  size_t left_ = 0;
  std::vector<std::unique_ptr<char[]>> large_;  // texts too long for a chunk
};

}  // namespace precise
