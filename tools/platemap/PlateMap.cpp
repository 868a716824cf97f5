// Writes the rack plate map: an RGB PNG whose red channel carries the anodised tint amount,
// green the whitening (highlights, bare metal showing through) and blue the darkening (grain
// shadows, edge shade). The look and feel turns it into colour with the current accent.
//
// The texture is finely brushed metal: long horizontal streaks made of per-row noise that varies
// slowly along each row, with light wear near the edges and corners and a few fine scratches.
// Everything comes from a fixed-seed generator, so every build produces the same bytes.
//
// Usage: vela_platemap <map.png> [preview.png]
//   preview.png, if given, is the map tinted the way the plug-in draws it with its default accent.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 128;
constexpr int kHeight = 1920;

// 64-bit xorshift*; the standard library's distributions differ between implementations.
struct Random
{
    uint64_t state;
    explicit Random (uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    double uniform() { return (double) (next() >> 11) * (1.0 / 9007199254740992.0); }
    // Sum of four uniforms: a cheap, bounded bell shape with unit variance.
    double bell() { return (uniform() + uniform() + uniform() + uniform() - 2.0) * std::sqrt (3.0); }
};

double smoothstep (double e0, double e1, double x)
{
    const double t = std::clamp ((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Smooth 1-D value noise over a lattice of random values with the given spacing.
struct ValueNoise1D
{
    std::vector<double> lattice;
    double spacing;
    ValueNoise1D (Random& r, int length, double spacingIn) : spacing (spacingIn)
    {
        lattice.resize ((size_t) (length / spacing) + 3);
        for (auto& v : lattice)
            v = r.uniform() * 2.0 - 1.0;
    }
    double at (double x) const
    {
        const double p = x / spacing;
        const auto i = (size_t) p;
        const double f = smoothstep (0.0, 1.0, p - (double) i);
        return lattice[i] + (lattice[i + 1] - lattice[i]) * f;
    }
};

// Smooth 2-D value noise.
struct ValueNoise2D
{
    int cols, rows;
    std::vector<double> lattice;
    double spacing;
    ValueNoise2D (Random& r, int w, int h, double spacingIn) : spacing (spacingIn)
    {
        cols = (int) (w / spacing) + 3;
        rows = (int) (h / spacing) + 3;
        lattice.resize ((size_t) (cols * rows));
        for (auto& v : lattice)
            v = r.uniform();
    }
    double at (double x, double y) const
    {
        const double px = x / spacing, py = y / spacing;
        const int ix = (int) px, iy = (int) py;
        const double fx = smoothstep (0.0, 1.0, px - ix), fy = smoothstep (0.0, 1.0, py - iy);
        auto v = [&] (int cx, int cy) { return lattice[(size_t) (cy * cols + cx)]; };
        const double top = v (ix, iy) + (v (ix + 1, iy) - v (ix, iy)) * fx;
        const double bottom = v (ix, iy + 1) + (v (ix + 1, iy + 1) - v (ix, iy + 1)) * fx;
        return top + (bottom - top) * fy;
    }
};

struct Channels
{
    std::vector<double> tint, whiten, darken;
    Channels() : tint ((size_t) (kWidth * kHeight)), whiten (tint.size()), darken (tint.size()) {}
    size_t at (int x, int y) const { return (size_t) (y * kWidth + x); }
};

Channels buildPlate()
{
    Random random (0x56454C41); // fixed seed
    Channels c;

    // Brushing: each row has its own level (fine streaks), softened over two rows, and fades in
    // and out along x so that the streaks have finite lengths.
    std::vector<double> rowLevel ((size_t) kHeight);
    for (auto& v : rowLevel)
        v = random.bell();
    std::vector<double> softened (rowLevel);
    for (int y = 1; y + 1 < kHeight; ++y)
        softened[(size_t) y] = 0.25 * rowLevel[(size_t) y - 1] + 0.5 * rowLevel[(size_t) y] + 0.25 * rowLevel[(size_t) y + 1];

    std::vector<ValueNoise1D> rowFade;
    rowFade.reserve ((size_t) kHeight);
    for (int y = 0; y < kHeight; ++y)
        rowFade.emplace_back (random, kWidth, 24.0 + 90.0 * random.uniform());

    // Broader brushing bands, a few rows high, and a slow sheen across the plate.
    ValueNoise1D bands (random, kHeight, 7.0);
    ValueNoise1D sheen (random, kHeight, 260.0);
    // Patchiness of the edge wear.
    ValueNoise2D wearPatches (random, kWidth, kHeight, 9.0);
    ValueNoise2D wearDetail (random, kWidth, kHeight, 2.5);

    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const double fade = 0.55 + 0.45 * rowFade[(size_t) y].at (x);
            const double streak = 0.75 * softened[(size_t) y] * fade + 0.45 * bands.at (y) + 0.07 * random.bell();
            const double slow = sheen.at (y);

            // Wear: strongest at the very edge and in the corners, patchy, gone 14 px inside.
            const double dx = std::min (x, kWidth - 1 - x), dy = std::min (y, kHeight - 1 - y);
            const double edge = 1.0 - smoothstep (0.0, 14.0, std::min (dx, dy));
            const double corner = 1.0 - smoothstep (0.0, 40.0, std::hypot (dx, dy));
            const double patch = std::clamp (1.7 * wearPatches.at (x, y) + 0.6 * wearDetail.at (x, y) - 0.95, 0.0, 1.0);
            const double wear = std::clamp ((0.55 * edge + 0.6 * corner) * patch, 0.0, 1.0);

            const auto i = c.at (x, y);
            c.tint[i] = 0.215 + 0.012 * streak + 0.01 * slow - 0.09 * wear;
            c.whiten[i] = 0.045 + 0.03 * std::max (streak, 0.0) + 0.012 * (slow + 1.0) + 0.2 * wear;
            c.darken[i] = 0.2 + 0.07 * std::max (-streak, 0.0) + 0.06 * wear * wearDetail.at (x, y);
        }
    }

    // Fine scratches: short, faint, nearly horizontal, brighter metal with a thin shadow below.
    for (int s = 0; s < 70; ++s)
    {
        const double length = 6.0 + 40.0 * random.uniform();
        const double slope = (random.uniform() - 0.5) * 0.12;
        const double x0 = random.uniform() * kWidth, y0 = random.uniform() * kHeight;
        const double strength = 0.04 + 0.08 * random.uniform();
        for (double t = 0.0; t < length; t += 0.5)
        {
            const int x = (int) (x0 + t), y = (int) std::lround (y0 + slope * t);
            if (x < 0 || x >= kWidth || y < 0 || y + 1 >= kHeight)
                continue;
            const double taper = std::sin (M_PI * t / length);
            c.whiten[c.at (x, y)] += 0.5 * strength * taper;
            c.darken[c.at (x, y + 1)] += 0.3 * strength * taper;
        }
    }

    // Chamfered edge: a dark outer line, then a bright line where the bevel catches the light.
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const int d = std::min (std::min (x, kWidth - 1 - x), std::min (y, kHeight - 1 - y));
            const auto i = c.at (x, y);
            if (d == 0)
                c.darken[i] += 0.45;
            else if (d == 1)
                c.whiten[i] += 0.16;
            else if (d == 2)
                c.whiten[i] += 0.06;
            else if (d < 8)
                c.darken[i] += 0.05 * (8 - d) / 6.0;
        }
    }
    return c;
}

uint8_t toByte (double v) { return (uint8_t) std::lround (std::clamp (v, 0.0, 1.0) * 255.0); }

// ---- PNG ------------------------------------------------------------------------------------

void putBigEndian (std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back ((uint8_t) (v >> shift));
}

void putChunk (std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    putBigEndian (out, (uint32_t) data.size());
    const size_t typeStart = out.size();
    out.insert (out.end(), type, type + 4);
    out.insert (out.end(), data.begin(), data.end());
    const auto crc = crc32 (0L, out.data() + typeStart, (uInt) (out.size() - typeStart));
    putBigEndian (out, (uint32_t) crc);
}

int paeth (int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Filters each row with the PNG filter of least absolute sum, then deflates.
bool writePng (const std::string& path, int w, int h, const std::vector<uint8_t>& rgb)
{
    const int stride = 3 * w;
    std::vector<uint8_t> filtered;
    filtered.reserve ((size_t) (h * (stride + 1)));
    std::vector<uint8_t> zeroRow ((size_t) stride, 0), candidate ((size_t) stride), best ((size_t) stride);

    for (int y = 0; y < h; ++y)
    {
        const uint8_t* row = rgb.data() + (size_t) (y * stride);
        const uint8_t* up = y > 0 ? row - stride : zeroRow.data();
        long bestCost = -1;
        int bestType = 0;
        for (int type = 0; type < 5; ++type)
        {
            long cost = 0;
            for (int i = 0; i < stride; ++i)
            {
                const int a = i >= 3 ? row[i - 3] : 0, b = up[i], c = i >= 3 ? up[i - 3] : 0;
                const int predictor = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : paeth (a, b, c);
                candidate[(size_t) i] = (uint8_t) (row[i] - predictor);
                cost += std::abs ((int8_t) candidate[(size_t) i]);
            }
            if (bestCost < 0 || cost < bestCost)
            {
                bestCost = cost;
                bestType = type;
                best.swap (candidate);
            }
        }
        filtered.push_back ((uint8_t) bestType);
        filtered.insert (filtered.end(), best.begin(), best.end());
    }

    uLongf compressedSize = compressBound ((uLong) filtered.size());
    std::vector<uint8_t> compressed (compressedSize);
    if (compress2 (compressed.data(), &compressedSize, filtered.data(), (uLong) filtered.size(), 9) != Z_OK)
        return false;
    compressed.resize (compressedSize);

    std::vector<uint8_t> png = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    std::vector<uint8_t> header;
    putBigEndian (header, (uint32_t) w);
    putBigEndian (header, (uint32_t) h);
    header.insert (header.end(), { 8, 2, 0, 0, 0 }); // 8-bit RGB, deflate, adaptive filters, no interlace
    putChunk (png, "IHDR", header);
    putChunk (png, "IDAT", compressed);
    putChunk (png, "IEND", {});

    // Write beside the target, then rename, so an interrupted build never leaves half a file.
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen (temp.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool written = std::fwrite (png.data(), 1, png.size(), f) == png.size();
    const bool closed = std::fclose (f) == 0;
    return written && closed && std::rename (temp.c_str(), path.c_str()) == 0;
}

// The plug-in's rendering of the map with its default accent, for looking at the result.
std::vector<uint8_t> tintPreview (const std::vector<uint8_t>& map)
{
    const std::array<double, 3> base { 0x12, 0x13, 0x16 }, accent { 0x64, 0xb9, 0xf5 };
    std::array<double, 3> pale {};
    for (size_t k = 0; k < 3; ++k)
        pale[k] = accent[k] + (255.0 - accent[k]) * 0.72;

    std::vector<uint8_t> out (map.size());
    for (size_t p = 0; p < map.size(); p += 3)
    {
        const double u = 1.2 * map[p] / 255.0, white = map[p + 1] / 255.0, black = map[p + 2] / 255.0;
        for (size_t k = 0; k < 3; ++k)
        {
            double v = u <= 1.0 ? base[k] + (accent[k] - base[k]) * u
                                : accent[k] + (pale[k] - accent[k]) * std::min (u - 1.0, 1.0);
            v += (255.0 - v) * white;
            v -= v * black;
            out[p + k] = (uint8_t) std::lround (std::clamp (v, 0.0, 255.0));
        }
    }
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <map.png> [preview.png]\n", argv[0]);
        return 2;
    }

    const auto plate = buildPlate();
    std::vector<uint8_t> rgb ((size_t) (kWidth * kHeight * 3));
    for (size_t i = 0; i < plate.tint.size(); ++i)
    {
        rgb[3 * i] = toByte (plate.tint[i]);
        rgb[3 * i + 1] = toByte (plate.whiten[i]);
        rgb[3 * i + 2] = toByte (plate.darken[i]);
    }

    if (! writePng (argv[1], kWidth, kHeight, rgb))
    {
        std::fprintf (stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc > 2 && ! writePng (argv[2], kWidth, kHeight, tintPreview (rgb)))
    {
        std::fprintf (stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
