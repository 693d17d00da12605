animal1 entity1
