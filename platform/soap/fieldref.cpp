/*
 * Tests and sets an object's elements through the FieldRef its type information gives.
 */
#include "fieldref.h"

namespace soap {

bool isPresent(TRemotable &object, const TypeInfo &cls, std::size_t index)
{
    const FieldRef f = cls.field(object, index);
    return f.specified ? *f.specified : true;
}

void writeObject(TRemotable &object, const TypeInfo &cls, std::size_t index, void *value)
{
    const FieldRef f = cls.field(object, index);
    // `f.object` must be set, so the element has to hold a single data object.
    f.object->set(f.value, value);
    if (f.specified)
        *f.specified = true;
}

} // namespace soap
