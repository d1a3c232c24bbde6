#pragma once

#include "textor/textorelement.h"

#include <QSize>

// What a titled element asks of a container in its title: the size its text
// wants, whatever size the title stretched it to, and where its baseline lies.
class ITitledElementContainer
{
public:
    virtual ~ITitledElementContainer() = default;
    virtual QSize DesiredSize() const = 0;
    // From the container's top.
    virtual int DesiredBaseline() const = 0;
    // The titled element gives the container its place in the title.
    virtual void PlaceInTitle(const QRect& rect) = 0;
};

// A text container of a title (frame steContainer). It remembers the size its
// text asks for each time its bounds are computed, keeps the size the title
// gives it, and asks its titled owner to arrange again when the wanted size
// changes.
class TTitledTextContainer : public TTextorElement, public ITitledElementContainer
{
    TESSEL_ELEMENT_CLASS
public:
    explicit TTitledTextContainer(TScheme* scheme);

    QSize DesiredSize() const override { return m_desiredSize; }
    int DesiredBaseline() const override { return m_desiredBaseline; }
    void PlaceInTitle(const QRect& rect) override;
    // Whether the container is computing its own size (the owner waits for it).
    bool IsMeasuring() const { return m_measuring; }

    void UpdateBounds() override;
    void LeavingSheet() override;

private:
    QSize m_desiredSize;
    int m_desiredBaseline = 0;
    QSize m_assignedSize; // empty: the title has not placed it
    bool m_measuring = false;
};
