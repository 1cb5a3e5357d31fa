#include "text/Gbk.h"

#include "errors/VxError.h"
#include "text/Utf8.h"

#include <cerrno>
#include <iconv.h>

namespace vx {
namespace {

// The Windows code page: glibc's CP936 also maps 0x80 to the euro sign.
constexpr const char* GbkCharset = "CP936";

// iconv_open loads a conversion module, so each thread keeps its two descriptors.
class Converter final {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            throw VxError(std::string("系统不支持字符集转换：") + from + " -> " + to);
        }
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    /// Converts the whole input; on a bad sequence returns false and the offset where it starts.
    bool Convert(std::string_view input, std::string& output, std::size_t& badOffset) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // a fresh shift state per call
        output.resize(input.size() * 2 + 16);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        std::size_t written = 0;
        while (inLeft > 0) {
            char* out = output.data() + written;
            std::size_t outLeft = output.size() - written;
            const std::size_t rc = iconv(m_cd, &in, &inLeft, &out, &outLeft);
            written = output.size() - outLeft;
            if (rc != static_cast<std::size_t>(-1)) {
                break;
            }
            if (errno == E2BIG) {
                output.resize(output.size() * 2);
                continue;
            }
            badOffset = input.size() - inLeft; // EILSEQ or a truncated sequence at the end
            return false;
        }
        output.resize(written);
        return true;
    }

private:
    iconv_t m_cd;
};

Converter& ToGbk() {
    thread_local Converter converter(GbkCharset, "UTF-8");
    return converter;
}

Converter& FromGbk() {
    thread_local Converter converter("UTF-8", GbkCharset);
    return converter;
}

// The UTF-8 character at `offset`, or an empty view when the bytes there are not UTF-8.
std::string_view Utf8CharAt(std::string_view text, std::size_t offset) {
    const std::string_view rest = text.substr(offset);
    const std::string_view ch = rest.substr(0, Utf8ByteOffset(rest, 1));
    return IsValidUtf8(ch) ? ch : std::string_view();
}

} // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    std::string result;
    std::size_t bad = 0;
    if (!ToGbk().Convert(utf8, result, bad)) {
        const std::string_view ch = Utf8CharAt(utf8, bad);
        if (ch.empty()) {
            throw VxError("文本在第 " + std::to_string(bad + 1) + " 个字节处不是有效的 UTF-8 编码");
        }
        throw VxError("字符 '" + std::string(ch) + "' 无法转换为 GBK 编码");
    }
    return result;
}

std::string GbkToUtf8(std::string_view gbk) {
    std::string result;
    std::size_t bad = 0;
    if (!FromGbk().Convert(gbk, result, bad)) {
        throw VxError("文本在第 " + std::to_string(bad + 1) + " 个字节处不是有效的 GBK 编码");
    }
    return result;
}

} // namespace vx
