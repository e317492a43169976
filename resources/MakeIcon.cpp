// Build tool: turns the icon's text map (zav_icon.txt) into the images the program uses.
// Usage: make_icon <map.txt> <out.png> <out.ico> <out.inc> [<hicolor folder> <icon name>]
// The map holds palette lines "<char> #rrggbb" or "<char> transparent", then 32 rows of 32
// characters, one per pixel; lines starting with '#' and empty lines are comments.
// The PNG is the 32 x 32 image as it is, for a look at the map's result (nothing is built from
// it); the ICO, 256 colours with a transparency mask, is the Windows icon group; the .inc, the
// 32 x 32 pixels as ARGB numbers, is the window's icon compiled into the program (no image
// decoder to load at start). With a hicolor folder, the desktop's icons go into it as
// <size>x<size>/apps/<icon name>.png at the sizes of the icon theme, 16 to 256.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 32;

struct IconMap {
    std::map<char, int> index;      // character -> palette index
    std::vector<QRgb> palette;      // ARGB; alpha 0 for the transparent entry
    std::vector<std::string> rows;  // kSize rows of kSize characters
};

void ReadPaletteLine(IconMap& map, const std::string& line) {
    const char symbol = line[0];
    const std::string value = line.substr(2);
    if (map.index.count(symbol)) throw std::runtime_error("character defined twice: " + line);
    QRgb colour = qRgba(0, 0, 0, 0);
    if (value != "transparent") {
        const QColor parsed(QString::fromStdString(value));
        if (!parsed.isValid() || value.size() != 7) throw std::runtime_error("bad colour: " + line);
        colour = parsed.rgb();
    }
    map.index[symbol] = static_cast<int>(map.palette.size());
    map.palette.push_back(colour);
}

IconMap ReadMap(const char* path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(std::string("cannot open ") + path);
    IconMap map;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.size() > 2 && line[1] == ' ') {
            ReadPaletteLine(map, line);
            continue;
        }
        if (line.size() != kSize) throw std::runtime_error("row is not 32 pixels: " + line);
        for (char c : line) {
            if (!map.index.count(c)) throw std::runtime_error(std::string("undefined character ") + c);
        }
        map.rows.push_back(line);
    }
    if (map.rows.size() != kSize) throw std::runtime_error("the map needs 32 rows");
    if (map.palette.size() > 256) throw std::runtime_error("more than 256 colours");
    return map;
}

QImage MakeImage(const IconMap& map) {
    QImage image(kSize, kSize, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(map.palette.begin(), map.palette.end()));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) image.setPixel(x, y, static_cast<uint>(map.index.at(map.rows[y][x])));
    }
    return image;
}

// Whole multiples keep the pixel art sharp; smaller sizes are averaged down.
void WriteThemeIcons(const QImage& image, const QString& folder, const QString& name) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        if (!QDir().mkpath(apps)) throw std::runtime_error("cannot make " + apps.toStdString());
        const Qt::TransformationMode mode = size % kSize == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
        const QImage scaled =
            image.convertToFormat(QImage::Format_ARGB32).scaled(size, size, Qt::IgnoreAspectRatio, mode);
        if (!scaled.save(apps + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG")) {
            throw std::runtime_error("cannot write the " + std::to_string(size) + " pixel icon");
        }
    }
}

// The pixels row by row as C++ initialiser text: 0xAARRGGBB, ...
std::string MakePixelList(const IconMap& map) {
    std::string out;
    char number[16];
    for (const std::string& row : map.rows) {
        for (char c : row) {
            std::snprintf(number, sizeof number, "0x%08X,", static_cast<unsigned>(map.palette[map.index.at(c)]));
            out += number;
        }
        out += '\n';
    }
    return out;
}

void WriteFile(const char* path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + path);
}

void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One 32 x 32 image, 8 bits per pixel: header, 256-entry palette, pixels and the AND mask,
// both bottom-up; transparent pixels are black in the pixels and set in the mask.
std::string MakeIco(const IconMap& map) {
    constexpr std::uint32_t headerSize = 40, paletteSize = 256 * 4, pixelSize = kSize * kSize;
    constexpr std::uint32_t maskSize = kSize * 4;
    constexpr std::uint32_t imageSize = headerSize + paletteSize + pixelSize + maskSize;
    std::string out;
    Put16(out, 0), Put16(out, 1), Put16(out, 1);  // reserved, type icon, one image
    out += static_cast<char>(kSize), out += static_cast<char>(kSize);
    out += '\0', out += '\0';      // 0 colours means 256; reserved
    Put16(out, 1), Put16(out, 8);  // planes, bits per pixel
    Put32(out, imageSize), Put32(out, 6 + 16);
    Put32(out, headerSize), Put32(out, kSize), Put32(out, kSize * 2);  // height counts the mask too
    Put16(out, 1), Put16(out, 8);
    Put32(out, 0), Put32(out, pixelSize + maskSize);
    Put32(out, 0), Put32(out, 0), Put32(out, 256), Put32(out, 0);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < static_cast<int>(map.palette.size()) ? map.palette[i] : 0;
        const bool clear = qAlpha(c) == 0;
        out += static_cast<char>(clear ? 0 : qBlue(c));
        out += static_cast<char>(clear ? 0 : qGreen(c));
        out += static_cast<char>(clear ? 0 : qRed(c));
        out += '\0';
    }
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; ++x) out += static_cast<char>(map.index.at(map.rows[y][x]));
    }
    for (int y = kSize - 1; y >= 0; --y) {
        std::uint32_t bits = 0;
        for (int x = 0; x < kSize; ++x) {
            if (qAlpha(map.palette[map.index.at(map.rows[y][x])]) == 0) bits |= 0x80000000u >> x;
        }
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((bits >> shift) & 0xFF);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 7) {
        std::fprintf(stderr,
                     "usage: make_icon <map.txt> <out.png> <out.ico> <out.inc> [<hicolor folder> <icon name>]\n");
        return 2;
    }
    try {
        const IconMap map = ReadMap(argv[1]);
        if (!MakeImage(map).save(QString::fromLocal8Bit(argv[2]), "PNG"))
            throw std::runtime_error("cannot write the PNG");
        WriteFile(argv[3], MakeIco(map));
        WriteFile(argv[4], MakePixelList(map));
        if (argc == 7)
            WriteThemeIcons(MakeImage(map), QString::fromLocal8Bit(argv[5]), QString::fromLocal8Bit(argv[6]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_icon: %s\n", error.what());
        return 1;
    }
    return 0;
}
