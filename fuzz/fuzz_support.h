// Shared by the fuzz targets: the toolkit started once, its assertions made
// fatal so that the fuzzer reports them, and a run host with fixed options.
#pragma once

#include <cstddef>
#include <cstdint>

#include "run_host.h"

/// Starts the toolkit and its image handlers once.
void StartToolkitOnce();

/// Options read from the input's bytes, so that the fuzzer explores them too.
class ByteOptions {
public:
    ByteOptions(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    /// Byte i of the options, 0 past their end.
    std::uint8_t Byte(std::size_t i) const { return i < size_ ? data_[i] : 0; }
    bool Bit(std::size_t i, int bit) const { return (Byte(i) >> bit) & 1; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

/// Host options fixed for a whole run; nothing is shown.
class FixedHost : public RunHost {
public:
    bool speed = true, block = false, split = false;
    int splitSize = 1501;
    bool SpeedMode() override { return speed; }
    bool PreviewEachCell() override { return false; }
    bool BlockMode() override { return block; }
    bool SplitEnabled() override { return split; }
    int SplitSize() override { return splitSize; }
    void Yield() override {}
    void RunStarted(const RunGeometry&) override {}
    void CellDone(const RunProgress&) override {}
    void ShowPreview(const std::u32string&, int) override {}
    void SplitError(const std::string&) override {}
};

/// Stops the fuzzer with a message when `ok` is false.
void Require(bool ok, const char* what);
