#include "dynarray.h"

namespace soap::detail {

void RawArray::setLength(std::size_t n, std::size_t itemSize)
{
    if (n == 0) {
        m_bytes.reset();
        return;
    }
    if (!m_bytes)
        m_bytes = std::make_shared<std::vector<std::byte>>();
    // Zero bytes are null pointers, zero numbers and the first ordinal.
    m_bytes->resize(n * itemSize, std::byte{0});
}

} // namespace soap::detail
