#pragma once
// Ownership of libical's objects inside this folder; nothing of libical leaves it.

extern "C" {
#include <libical/ical.h>
}

#include <memory>

struct IcalComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentFree>;

struct IcalRecurIteratorFree {
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};
using IcalRecurIteratorPtr = std::unique_ptr<icalrecur_iterator, IcalRecurIteratorFree>;

// Strings libical hands over with "_r" functions, freed with free().
struct IcalStringFree {
    void operator()(char* text) const { icalmemory_free_buffer(text); }
};
using IcalStringPtr = std::unique_ptr<char, IcalStringFree>;
