import Brevaly.Look

// The glass for previews inside a view (the appearance page): the same surface, in the 14-point rounded
// shape, with the density and theme it is given.
PanelGlassSurface {
    radius: 14
}
