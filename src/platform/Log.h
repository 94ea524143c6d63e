// The developer log. Every line goes to the sinks (stderr in windowed runs) and is kept for
// the driver's dump and for tests, which read what was written since they last asked.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mb {

class Log {
public:
    void Write(std::string line);
    // Lines written since the previous TakeNew().
    std::vector<std::string> TakeNew();
    // Every line written since the log was made (tests).
    const std::vector<std::string>& All() const { return lines_; }
    bool Contains(const std::string& line) const;
    void SetEcho(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }

private:
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
    std::function<void(const std::string&)> echo_;
};

} // namespace mb
