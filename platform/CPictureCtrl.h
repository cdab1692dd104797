// A control that shows a picture file (BMP or JPEG), scaled into its rectangle. The picture's
// kind and size are read from the file's own header; drawing is the backend's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CWnd.h"

class CPictureCtrl : public CWnd {
public:
    enum class Format { None, Bmp, Jpeg };

    WndKind Kind() const override { return WndKind::Picture; }
    // Loads a picture file; false (and nothing shown) when it is missing or not a BMP or JPEG.
    bool Load(const CString& path);
    bool LoadFromBytes(const std::vector<uint8_t>& bytes);
    void FreeData();
    bool HasPicture() const { return m_format != Format::None; }
    Format PictureFormat() const { return m_format; }
    int PictureWidth() const { return m_width; }
    int PictureHeight() const { return m_height; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    const CString& Path() const { return m_path; }

    // Reads the format and size from a picture's header bytes.
    static bool Probe(const std::vector<uint8_t>& bytes, Format& format, int& width, int& height);

private:
    std::vector<uint8_t> m_bytes;
    CString m_path;
    Format m_format = Format::None;
    int m_width = 0, m_height = 0;
};
