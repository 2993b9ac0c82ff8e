#pragma once

#include <optional>
#include <vector>

// A linear history of whole states with a cursor. Undo and redo move the cursor and return the
// state under it; pushing drops every state after the cursor (no branches).
template<typename T>
class UndoRedoHandler {
public:
    const std::vector<T> &datas() const { return m_datas; }
    // Position of the current state; -1 exactly when there is none.
    long index() const { return m_index; }

    // Empties the history and makes item its only, current, state.
    void seed(T item)
    {
        m_datas = {std::move(item)};
        m_index = -1;
        redo(true);
    }

    void push(T item)
    {
        m_datas.resize(std::min<size_t>(m_datas.size(), size_t(m_index + 1)));
        m_datas.push_back(std::move(item));
        ++m_index;
    }

    // The state before the current one; with apply it also becomes current.
    std::optional<T> undo(bool apply) { return step(-1, apply); }
    // The state after the current one; with apply it also becomes current.
    std::optional<T> redo(bool apply) { return step(+1, apply); }

    void clear()
    {
        m_datas.clear();
        m_index = -1;
    }

private:
    std::optional<T> step(long by, bool apply)
    {
        const long i = m_index + by;
        if (i < 0 || i >= long(m_datas.size()))
            return std::nullopt;
        if (apply)
            m_index = i;
        return m_datas[size_t(i)];
    }

    std::vector<T> m_datas;
    long m_index = -1;
};
