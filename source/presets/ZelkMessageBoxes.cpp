/*
 * Keeps one process-wide pointer to an installed message-box implementation. getInstance returns
 * it, or else a lazily built AlertWindow implementation, and ScopedOverride swaps the pointer in
 * and later restores the previous one.
 */
#include "ZelkMessageBoxes.h"

#include "ZelkAlertWindowMessageBoxes.h"

#include <atomic>

namespace
{
std::atomic<ZelkMessageBoxes*> installedBoxes { nullptr };
}

ZelkMessageBoxes& ZelkMessageBoxes::getInstance()
{
    if (auto* boxes = installedBoxes.load())
        return *boxes;

    static ZelkAlertWindowMessageBoxes productBoxes;
    return productBoxes;
}

ZelkMessageBoxes::ScopedOverride::ScopedOverride (ZelkMessageBoxes& replacement)
    : previous (installedBoxes.exchange (&replacement))
{
}

ZelkMessageBoxes::ScopedOverride::~ScopedOverride()
{
    installedBoxes.store (previous);
}
