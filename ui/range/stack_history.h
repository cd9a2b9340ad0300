// The range window's layers as the user typed them, and their undo and redo: each change of the
// stack is a step back, as many as MaxSteps.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace alpharange {

struct StackRow {
    QString path;       // the table's path, as the material list holds it
    QString thickness;  // as typed
    QString unit;       // as chosen ("µm")
    bool operator==(const StackRow&) const = default;
};
using StackRows = std::vector<StackRow>;

class StackHistory {
  public:
    static constexpr std::size_t MaxSteps = 200;

    // Starts over at rows, with nothing to undo or redo.
    void Reset(StackRows rows) {
        undo_.clear();
        redo_.clear();
        now_ = std::move(rows);
    }
    // The stack is now rows: when it changed, the rows before are a step back, and nothing is
    // left to redo. Whether it changed.
    bool Changed(const StackRows& rows) {
        if (rows == now_) return false;
        undo_.push_back(std::move(now_));
        if (undo_.size() > MaxSteps) undo_.erase(undo_.begin());
        redo_.clear();
        now_ = rows;
        return true;
    }
    // The rows a step back (or forward), which are then the stack's; none when there is no step.
    std::optional<StackRows> Undo() { return Step(undo_, redo_); }
    std::optional<StackRows> Redo() { return Step(redo_, undo_); }
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    const StackRows& Now() const { return now_; }

  private:
    std::optional<StackRows> Step(std::vector<StackRows>& from, std::vector<StackRows>& to) {
        if (from.empty()) return std::nullopt;
        to.push_back(std::move(now_));
        now_ = std::move(from.back());
        from.pop_back();
        return now_;
    }

    std::vector<StackRows> undo_, redo_;
    StackRows now_;
};

}  // namespace alpharange
