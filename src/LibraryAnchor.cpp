// Gives every library at least one unit.
namespace zentaro { int libraryAnchor = 0; }
