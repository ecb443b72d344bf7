#pragma once

class InterfaceRenderer;
class InterfaceTheme;

// What every touch-panel interface object offers: it hands itself, as its own class, to the
// renderer's operation for its kind. Nothing in this system draws interfaces; a renderer is the
// drawing side's business.
class RenderableInterfaceObject
{
public:
    virtual ~RenderableInterfaceObject() = default;
    virtual void render(InterfaceRenderer &renderer) = 0;
};

// An interface object whose look a theme sets.
class ThemedInterfaceObject : public RenderableInterfaceObject
{
public:
    virtual void applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme) = 0;
};
