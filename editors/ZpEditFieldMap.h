#pragma once
// The pairing of a record's fields with the point editor's values, used by the edit dispatcher
// both to remember what the form gave once it was filled and to write back on OK.
//
// A form's control may show a stored value only approximately (a number off its list, a code it
// has no entry for, a flag some other step set), and some controls are never filled from the
// record at all. Writing every getter back would change such fields although the user changed
// nothing. So the values the getters give right after the fill are kept, and on OK a field is
// written only when its getter now gives something else: the user changed that control.
#include <functional>
#include <utility>
#include <vector>

struct TFieldLink {
    std::function<double()> Get;      // the form's value for the field now
    std::function<void(double)> Put;  // stores a value into the edited record
};

class TFieldMap {
public:
    void Add(std::function<double()> get, std::function<void(double)> put)
    {
        m_links.push_back({std::move(get), std::move(put)});
    }
    // A field of `record`, stored with the field's own type.
    template <typename Rec, typename Field>
    void Add(Rec& record, Field Rec::*field, std::function<double()> get)
    {
        Rec* rec = &record;
        Add(std::move(get), [rec, field](double value) { rec->*field = static_cast<Field>(value); });
    }

    // The values the form gives now.
    std::vector<double> Values() const
    {
        std::vector<double> values;
        values.reserve(m_links.size());
        for (const TFieldLink& link : m_links)
            values.push_back(link.Get());
        return values;
    }
    // Stores every value that differs from `filled` (the values right after the fill); a map of
    // another length than `filled` stores nothing. The number of fields stored.
    int WriteChanged(const std::vector<double>& filled) const
    {
        if (filled.size() != m_links.size())
            return 0;
        int written = 0;
        for (size_t i = 0; i < m_links.size(); ++i) {
            const double now = m_links[i].Get();
            if (now != filled[i]) {
                m_links[i].Put(now);
                ++written;
            }
        }
        return written;
    }
    size_t Size() const { return m_links.size(); }

private:
    std::vector<TFieldLink> m_links;
};
