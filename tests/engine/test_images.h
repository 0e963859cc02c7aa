// Small pictures and a scripted run host for the engine tests.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "font_cells.h"
#include "picture.h"
#include "picture_rows.h"
#include "run_host.h"

Picture FilledPicture(int width, int height, unsigned char r, unsigned char g, unsigned char b);

/// Paints the rectangle at (x, y) of `w` x `h` pixels in one colour.
void PaintRect(Picture& picture, int x, int y, int w, int h, unsigned char r, unsigned char g, unsigned char b);

/// A cell whose pixels are ink with the given probability; the non-ink
/// pixels have at least one channel at 255, ink pixels none.
Picture RandomCell(std::mt19937& rng, int width, int height, double inkShare);

/// A photo-like test picture: smooth shapes, a gradient and some noise.
Picture DrawnPicture(int width, int height, unsigned seed);

/// Rows of a picture that turns out damaged at row `badRow`.
class DamagedRows : public PictureRows {
public:
    DamagedRows(const Picture& picture, int badRow) : whole_(picture), badRow_(badRow)
    {
        width_ = whole_.Width();
        height_ = whole_.Height();
    }
    void Row(int y, const unsigned char*& rgb, const unsigned char*& alpha) override
    {
        if (y >= badRow_) throw PictureReadError("damaged at " + std::to_string(y));
        whole_.Row(y, rgb, alpha);
    }

private:
    WholePictureRows whole_;
    int badRow_;
};

/// A stand-in font for the run with a font: cells read as two samples
/// across and three down; what marks it chooses is the test's own.
class SixSampleFont : public FontCells {
public:
    explicit SixSampleFont(const char* family) : setting_{family, 16, 20, 15, 8.0} {}
    int SamplesWide() const override { return 2; }
    int SamplesTall() const override { return 3; }
    double SampleAspect() const override { return 2.0; }
    const TextSetting& Setting() const override { return setting_; }

private:
    TextSetting setting_;
};

/// Options as fixed values, every call recorded.
class ScriptedHost : public RunHost {
public:
    bool speed = true, previewEachCell = false, block = false, split = false;
    int splitSize = 1501;
    int workers = 1;
    /// Takes the finished rows as they come, into `taken`.
    bool takesRows = false;
    /// With takesRows: may be given them as UTF-8 (decoded into `taken`;
    /// a piece that is not UTF-8 is taken as U+FFFD alone).
    bool takesUtf8 = false;
    /// Called on every Yield with the number of yields so far.
    std::function<void(int)> onYield;
    /// Called after every CellDone with the number of calls so far.
    std::function<void(int)> onCellDone;

    RunGeometry geometry{};
    std::vector<RunProgress> progress;
    std::vector<std::u32string> previews;
    std::vector<std::string> splitErrors;
    std::u32string taken;
    int yields = 0;

    bool SpeedMode() override { return speed; }
    bool PreviewEachCell() override { return previewEachCell; }
    bool BlockMode() override { return block; }
    bool SplitEnabled() override { return split; }
    int SplitSize() override { return splitSize; }
    void Yield() override
    {
        ++yields;
        if (onYield) onYield(yields);
    }
    void RunStarted(const RunGeometry& g) override { geometry = g; }
    void CellDone(const RunProgress& p) override
    {
        progress.push_back(p);
        if (onCellDone) onCellDone(static_cast<int>(progress.size()));
    }
    void ShowPreview(const std::u32string& body, int) override { previews.push_back(body); }
    void SplitError(const std::string& message) override { splitErrors.push_back(message); }
    bool TakesRows() override { return takesRows; }
    void TakeText(const char32_t* text, std::size_t length) override { taken.append(text, length); }
    bool TakesUtf8() override { return takesUtf8; }
    void TakeUtf8(const char* bytes, std::size_t length) override;
    int Workers() override { return workers; }
};

/// An ASCII text as code points.
std::u32string Text(const std::string& ascii);

bool StartsWith(const std::u32string& text, const std::u32string& start);
bool EndsWith(const std::u32string& text, const std::u32string& end);

/// The pieces of `text` between the `separator` characters.
std::vector<std::u32string> Split(const std::u32string& text, char32_t separator);
