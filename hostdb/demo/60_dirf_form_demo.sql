-- Rows that let every control of the DIRF form be tried on the demo: people
-- responsible without an area code or a phone, one who is a legal entity, an
-- employee of the natural-person company 5, and an inactive supplier (its code
-- below the generated ones, which start at 1001).
INSERT INTO talvo_ven.entidade (id_entidade, tipo_entidade, cpf_cnpj, nome, fone, e_mail) VALUES
    (3, 'F', '111.444.777-35', 'Marcos Vinícius Prado', NULL, 'marcos@horizonte.com.br'),
    (4, 'F', '390.533.447-05', 'Sílvia Nogueira', '3456-7890', NULL),
    (5, 'J', '04.252.011/0001-10', 'Horizonte Assessoria Contábil Ltda', '(11) 3456-0000', NULL),
    (6, 'F', '529.982.247-25', 'João Batista de Araújo', '(31) 99876-5432', 'joao@araujo.com.br');
INSERT INTO talvo_rh.funcionario (codigo_empresa, codigo_funcionario, nome, id_entidade, situacao) VALUES
    (1, 3, 'Marcos Vinícius Prado', 3, 'A'),
    (3, 4, 'Sílvia Nogueira', 4, 'A'),
    (1, 5, 'Horizonte Assessoria Contábil Ltda', 5, 'A'),
    (5, 6, 'João Batista de Araújo', 6, 'A');

INSERT INTO talvo_ven.entidade (id_entidade, tipo_entidade, cpf_cnpj, nome) VALUES
    (9, 'J', '33.014.556/0001-96', 'Transportes Ômega Ltda (desativado)');
INSERT INTO talvo_mat.fornecedor (codigo_fornecedor, razao_social, cgc, id_entidade, situacao) VALUES
    (999, 'Transportes Ômega Ltda', '33.014.556/0001-96', 9, 'I');
