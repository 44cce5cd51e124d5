#pragma once

#include "glimpse/NodeArgs.h"
#include "glimpse/core/Render.h"
#include "glimpse/core/Source.h"
#include "glimpse/outputs/ControlTask.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

// The one place where the capture control creates its nodes: a maker per kind
// of node, chosen by the type of its argument record (NodeArgs.h). A kind
// without a maker cannot be created yet, and the control's Add* method for
// it answers E_NOTIMPL. Tests build a factory of their own and put fake
// sources and renders into it.
class CNodeFactory
{
public:
    template <typename Args>
    using Maker = std::function<std::unique_ptr<typename Args::Node>(const Args&)>;

    // Every node: the live capture source (on the X11 screen), the file,
    // TCP, UDP and session sources, band limiter, thread buffer, size
    // transformer, event handle, file writer and appender, flash maker, the
    // preview displayer, the TCP render (remote input through XTest), the
    // UDP and session renders, and the file sender and receiver.
    static CNodeFactory WithBuiltInNodes();

    // Replaces the maker of the node kind that Args describes.
    template <typename Args>
    void Set(Maker<Args> maker)
    {
        m_makers[std::type_index(typeid(Args))] = std::move(maker);
    }

    template <typename Args>
    bool Has() const
    {
        return Find<Args>() != nullptr;
    }

    // The new node; null when the kind has no maker or its maker made none.
    template <typename Args>
    std::unique_ptr<typename Args::Node> Create(const Args& args) const
    {
        const Maker<Args>* maker = Find<Args>();
        return maker != nullptr ? (*maker)(args) : nullptr;
    }

private:
    template <typename Args>
    const Maker<Args>* Find() const
    {
        const auto found = m_makers.find(std::type_index(typeid(Args)));
        if (found == m_makers.end())
            return nullptr;
        const auto* maker = std::any_cast<Maker<Args>>(&found->second);
        return maker != nullptr && *maker ? maker : nullptr;
    }

    std::map<std::type_index, std::any> m_makers;
};
